// Geometry of the board model: sides and their opposites, quarter turns of
// a piece into a slot, the orientation of a corner piece and the kind of a
// cell by its position.
#pragma once

#include "base/state.h"

namespace vq {

// Row s of nz := the sides of piece p turned by r quarter turns clockwise.
// Any r outside 0..3 leaves the row unchanged.
inline void rotate_into_slot(State& st, Board& b, int p, int s, int r) {
  if (r < 0 || r > 3) return;
  for (int k = 1; k <= 4; ++k) b.nz[s][k] = st.nzp[p][((k - 1 - r + 4) & 3) + 1];
}
inline void rotate_into_slot(State& st, int p, int s, int r) { rotate_into_slot(st, st.work, p, s, r); }

// Column and row steps to the neighbour across side k.
inline constexpr int kNeighbourDx[5] = {0, 0, 1, 0, -1};
inline constexpr int kNeighbourDy[5] = {0, -1, 0, 1, 0};

// The side across: 1 <-> 3, 2 <-> 4.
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

// Cell kind by position.
inline CellKind cell_kind(const Config& c, int x, int y) {
  bool ex = x == 1 || x == c.nx, ey = y == 1 || y == c.ny;
  return ex && ey ? kCornerCell : (ex || ey ? kBorderCell : kInnerCell);
}

}  // namespace vq
