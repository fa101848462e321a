// Geometry of the board model, each piece of it in one place: sides and
// their opposites, quarter turns, the neighbours of a cell, the rotation of
// a piece into a slot and its placement into the next slot, copies, turns
// and packed forms of a row of rotated sides, the
// orientation of a corner piece and the kind of a cell by its position.
#pragma once

#include "base/state.h"

namespace vq {

// The side `steps` quarter turns clockwise from side `side` (steps may be
// negative).
inline constexpr int side_after(int side, int steps) { return ((side - 1 + steps) & 3) + 1; }

// Side of a piece that lies on board side `side` when the piece is turned
// by `rot` quarter turns clockwise: ((side - 1 - rot) mod 4) + 1.
inline constexpr int turned_side(int side, int rot) { return side_after(side, -rot); }

// Quarter turns clockwise (0..3) that bring side `from` of a piece onto
// board side `to`.
inline constexpr int quarter_turns(int from, int to) { return (to - from) & 3; }

// The side across: 1 <-> 3, 2 <-> 4.
inline int opposite(int s) { return s < 3 ? s + 2 : s - 2; }

// Column and row steps to the neighbour across side k.
inline constexpr int kNeighbourDx[5] = {0, 0, 1, 0, -1};
inline constexpr int kNeighbourDy[5] = {0, -1, 0, 1, 0};

// Calls f(k, xn, yn) for the neighbour (xn, yn) across each side k of cell
// (x, y) that lies on an nx x ny board, in the order of the sides 1..4.
template <class F>
inline void for_each_neighbour(int nx, int ny, int x, int y, F&& f) {
  if (y > 1) f(1, x, y - 1);
  if (x < nx) f(2, x + 1, y);
  if (y < ny) f(3, x, y + 1);
  if (x > 1) f(4, x - 1, y);
}

// Side of cell (x1, y1) that faces the adjacent cell (x2, y2).
inline int side_towards(int x1, int y1, int x2, int y2) {
  return y2 < y1 ? 1 : x2 > x1 ? 2 : y2 > y1 ? 3 : 4;
}

// Row s of nz := the sides of piece p turned by r quarter turns clockwise.
// Any r outside 0..3 leaves the row unchanged.
inline void rotate_into_slot(const Puzzle& pz, Board& b, int p, int s, int r) {
  if (r < 0 || r > 3) return;
  for (int k = 1; k <= 4; ++k) b.nz[s][k] = pz.nzp[p][turned_side(k, r)];
}
inline void rotate_into_slot(State& st, int p, int s, int r) { rotate_into_slot(st, st.work, p, s, r); }

// Rows of rotated sides (nz rows, sides 1..4): a copy, a turn by r quarter
// turns clockwise (side k shows what side ((k - 1 - r) mod 4) + 1 showed;
// in and out may be the same row), and the four sides packed into one word,
// side k in byte k - 1 (figures 0..255). The packed forms are forced inline:
// the later-phase moves use them in every orientation test.
inline void copy_row(const int32_t in[5], int32_t out[5]) {
  out[1] = in[1];
  out[2] = in[2];
  out[3] = in[3];
  out[4] = in[4];
}

inline void turn_row(const int32_t in[5], int32_t out[5], int r) {
  const int32_t a[5] = {0, in[1], in[2], in[3], in[4]};
  for (int k = 1; k <= 4; ++k) out[k] = a[turned_side(k, r)];
}

[[gnu::always_inline]] inline uint32_t pack_row(const int32_t in[5]) {
  return static_cast<uint32_t>(in[1]) | static_cast<uint32_t>(in[2]) << 8 | static_cast<uint32_t>(in[3]) << 16 |
         static_cast<uint32_t>(in[4]) << 24;
}

[[gnu::always_inline]] inline void unpack_row(uint32_t v, int32_t out[5]) {
  out[1] = static_cast<int32_t>(v & 0xff);
  out[2] = static_cast<int32_t>(v >> 8 & 0xff);
  out[3] = static_cast<int32_t>(v >> 16 & 0xff);
  out[4] = static_cast<int32_t>(v >> 24);
}

// Puts piece p on cell (col, row) of the working board into the next slot,
// turned by r quarter turns clockwise: the one way every phase places a
// piece.
inline void place_piece(State& st, int p, int col, int row, int r) {
  Board& b = st.work;
  const int s = b.npl + 1;
  b.islot[p] = s;
  b.nboard[col][row] = p;
  b.ixs[s] = col;
  b.iys[s] = row;
  b.npl = s;
  rotate_into_slot(st, b, p, s, r);
}

// First side s (1..4) such that sides s and s+1 (4 -> 1) of piece p both show
// figure 0, or 0 when there is none.
inline int corner_pair(const Puzzle& pz, int p) {
  for (int k = 1; k <= 4; ++k)
    if (pz.nzp[p][k] == 0 && pz.nzp[p][side_after(k, 1)] == 0) return k;
  return 0;
}

// Rotation that turns the border sides of corner c to the top and the left
// (its pair onto sides 4 and 1); `keep` (the last rotation used) when the
// piece has no two adjacent border sides.
inline int orient_corner(const Puzzle& pz, int c, int keep) {
  const int k = corner_pair(pz, c);
  return k == 0 ? keep : quarter_turns(k, 4);
}

// Cell kind by position.
inline CellKind cell_kind(const Config& c, int x, int y) {
  bool ex = x == 1 || x == c.nx, ey = y == 1 || y == c.ny;
  return ex && ey ? kCornerCell : (ex || ey ? kBorderCell : kInnerCell);
}

}  // namespace vq
