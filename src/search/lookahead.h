// The fit test shared by the placement passes and the look-ahead, and the
// look-ahead on the empty neighbours of a piece on trial.
#pragma once

#include "board/state.h"

namespace vq {

// Side of a piece that lies on board side `side` when the piece is turned
// by `rot` quarter turns clockwise.
inline int turned_side(int side, int rot) { return (((side - 1 - rot) % 4 + 4) % 4) + 1; }

// True when piece p turned by rot shows figure nfi[k] on cell side nop[k]
// for every entry k = 1..n.
inline bool fits(const State& st, int p, int rot, const int32_t* nfi, const int32_t* nop, int n) {
  const int32_t* z = st.nzp[p];
  for (int k = 1; k <= n; ++k)
    if (z[turned_side(nop[k], rot)] != nfi[k]) return false;
  return true;
}

// True when piece p fits the entries in some rotation (tried 3, 2, 1, 0).
inline bool fits_some_rotation(const State& st, int p, const int32_t* nfi, const int32_t* nop, int n) {
  for (int rot = 3; rot >= 0; --rot)
    if (fits(st, p, rot, nfi, nop, n)) return true;
  return false;
}

// Look-ahead for empty neighbour i (1..nempty) of the cell whose piece on
// trial is in `slot`: sets ldead[i] (no available piece fits the neighbour)
// and lscar[i] (at most nscar pieces fit it). Changes nothing else.
void look_ahead(State& st, int slot, int i);

}  // namespace vq
