// Matched and mismatched shared sides of a board or of one cell.
#pragma once

#include "base/geometry.h"
#include "base/state.h"

namespace vq {

// The figure that the piece in (x, y) shows on side k.
inline int side_figure(const Board& b, int x, int y, int k) { return b.nz[b.islot[b.nboard[x][y]]][k]; }

// Shared sides between occupied cells: adds them to the counters, then
// halves both counters (each side is seen from both of its cells).
void edge_count(int32_t& matched, int32_t& mismatched, const Board& b, int nx, int ny);

// Both counts of a whole board.
inline EdgeCounts board_edges(const Config& c, const Board& b) {
  EdgeCounts e;
  edge_count(e.matched, e.mismatched, b, c.nx, c.ny);
  return e;
}

// Occupied neighbours of (x, y) whose facing figure equals (matched) or
// differs from (mismatched) the figure the piece in (x, y) shows them; adds
// to the counters. Nothing for an empty cell.
inline void cell_edge_count(int x, int y, int32_t& matched, int32_t& mismatched, const Board& b, int nx, int ny) {
  const int p = b.nboard[x][y];
  if (p == 0) return;
  const int32_t* a = b.nz[b.islot[p]];
  for_each_neighbour(nx, ny, x, y, [&](int k, int xn, int yn) {
    if (b.nboard[xn][yn] == 0) return;
    if (a[k] == side_figure(b, xn, yn, opposite(k)))
      ++matched;
    else
      ++mismatched;
  });
}

// Mismatched count of one cell (0 for an empty cell).
inline int cell_bad(const Board& b, int x, int y, int nx, int ny) {
  int32_t m = 0, bad = 0;
  cell_edge_count(x, y, m, bad, b, nx, ny);
  return bad;
}

}  // namespace vq
