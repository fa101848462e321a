// Shared operations on the board model: rotations, opposite sides, corner
// orientation, the standard placement and the working class lists.
#pragma once

#include <algorithm>

#include "board/state.h"

namespace vq {

// Row s of nz := the sides of piece p turned by r quarter turns clockwise.
// Any r outside 0..3 leaves the row unchanged.
inline void rotate_into_slot(State& st, Board& b, int p, int s, int r) {
  if (r < 0 || r > 3) return;
  for (int k = 1; k <= 4; ++k) b.nz[s][k] = st.nzp[p][((k - 1 - r + 4) & 3) + 1];
}
inline void rotate_into_slot(State& st, int p, int s, int r) { rotate_into_slot(st, st.work, p, s, r); }

inline int opposite(int s) { return s < 3 ? s + 2 : s - 2; }

inline void opposite_sides(const int32_t in[5], int32_t out[5]) {
  for (int k = 1; k <= 4; ++k) out[k] = opposite(in[k]);
}

// First side s (1..4) such that sides s and s+1 (4 -> 1) of piece p both show
// figure 0, or 0 when there is none.
inline int corner_pair(const State& st, int p) {
  for (int k = 1; k <= 4; ++k) {
    int k2 = k < 4 ? k + 1 : 1;
    if (st.nzp[p][k] == 0 && st.nzp[p][k2] == 0) return k;
  }
  return 0;
}

// Rotation that turns the border sides of corner c to the top and the left;
// `keep` (the last rotation used) when the piece has no two adjacent border
// sides.
inline int orient_corner(const State& st, int c, int keep) {
  static constexpr int kRot[5] = {0, 3, 2, 1, 0};  // pair (1,2) (2,3) (3,4) (4,1)
  int k = corner_pair(st, c);
  return k == 0 ? keep : kRot[k];
}

// Standard placement of piece p at (col, row) into the next slot.
inline void place_piece(State& st, int p, int col, int row, int r) {
  Board& b = st.work;
  int s = b.npl + 1;
  b.islot[p] = s;
  b.nboard[col][row] = p;
  b.ixs[s] = col;
  b.iys[s] = row;
  b.npl = s;
  rotate_into_slot(st, b, p, s, r);
}

// Takes piece p out of every working class list; the other members keep
// their order. When `undo` is given it records where p was.
void remove_from_classes(State& st, int p, ClassRemoval* undo = nullptr);
// Puts back a piece removed with remove_from_classes.
void restore_to_classes(State& st, int p, const ClassRemoval& undo);

// Copies the class lists (counts and members 1..count of the classes in use).
void copy_classes(const State& st, const ClassLists& from, ClassLists& to);

// Copies the live part of a board record (a Board or a level record):
// piece-to-slot index of pieces 1..npuz, slots 1..npl, the nx x ny cells.
template <class From, class To>
void copy_live_board(const Config& c, int npl, const From& from, To& to) {
  std::copy_n(from.islot + 1, c.npuz, to.islot + 1);
  std::copy_n(from.ixs + 1, npl, to.ixs + 1);
  std::copy_n(from.iys + 1, npl, to.iys + 1);
  if (npl > 0) std::copy_n(&from.nz[1][0], 5 * npl, &to.nz[1][0]);
  for (int x = 1; x <= c.nx; ++x) std::copy_n(&from.nboard[x][1], c.ny, &to.nboard[x][1]);
}

// Cell kind by position: 2 corner, 1 border (not a corner), 0 inner.
inline int cell_kind(const Config& c, int x, int y) {
  bool ex = x == 1 || x == c.nx, ey = y == 1 || y == c.ny;
  return ex && ey ? 2 : (ex || ey ? 1 : 0);
}

}  // namespace vq
