// Hand-built state records for the tests of the later phases: a solved
// board of any size with pieces numbered by kind (corners, border, inner),
// every piece given in the orientation in which it lies on the board.
#pragma once

#include <cstdint>
#include <string>

#include "base/state.h"
#include "board/board.h"
#include "board/edge_count.h"
#include "support/fake_platform.h"
#include "support/seed_after.h"

namespace vq::testing {

// Sets the board size and the derived sizes.
inline void set_size(State& st, int nx, int ny) { st.cfg.set_size(nx, ny); }

// A solved nx * ny board on st.work, slots in row order (row 1 left to
// right, then row 2, ...). Shared sides get figures 1..nfig from a small
// generator; border sides 0. Piece numbers: corners 1..4 in the order
// (1,1), (nx,1), (1,ny), (nx,ny), border pieces 5..nbord and inner pieces
// in row order. nlab(p) = p. Nothing is fixed.
inline void make_solved(State& st, int nx, int ny, uint32_t seed = 7, int nfig = 5) {
  set_size(st, nx, ny);
  const Config& c = st.cfg;
  uint32_t g = seed;
  auto next = [&]() {
    g = g * 1103515245u + 12345u;
    return static_cast<int>((g >> 16) % static_cast<uint32_t>(nfig)) + 1;
  };
  int h[kMaxSide + 2][kMaxSide + 2] = {};  // h[x][y]: between (x,y) and (x+1,y)
  int v[kMaxSide + 2][kMaxSide + 2] = {};  // v[x][y]: between (x,y) and (x,y+1)
  for (int y = 1; y <= ny; ++y)
    for (int x = 1; x < nx; ++x) h[x][y] = next();
  for (int y = 1; y < ny; ++y)
    for (int x = 1; x <= nx; ++x) v[x][y] = next();
  int ncorner = 0, nborder = 4, ninner = c.nbord;
  Board& b = st.work;
  b.npl = 0;
  for (int y = 1; y <= ny; ++y) {
    for (int x = 1; x <= nx; ++x) {
      int kind = cell_kind(c, x, y);
      int p = kind == 2 ? ++ncorner : kind == 1 ? ++nborder : ++ninner;
      st.nzp[p][1] = y > 1 ? v[x][y - 1] : 0;
      st.nzp[p][2] = x < nx ? h[x][y] : 0;
      st.nzp[p][3] = y < ny ? v[x][y] : 0;
      st.nzp[p][4] = x > 1 ? h[x - 1][y] : 0;
      st.nlab[p] = p;
      place_piece(st, p, x, y, 0);
    }
  }
  st.nfixed = 0;
}

// Matched and mismatched sides of a board.
inline void count_edges(const State& st, const Board& b, int32_t& matched, int32_t& bad) {
  matched = 0;
  bad = 0;
  edge_count(matched, bad, b, st.cfg.nx, st.cfg.ny);
}

// The live part of a board (cells, islot of every piece, rows of the used
// slots) as text, to compare boards exactly.
inline std::string board_text(const State& st, const Board& b) {
  std::string s;
  for (int y = 1; y <= st.cfg.ny; ++y)
    for (int x = 1; x <= st.cfg.nx; ++x) s += std::to_string(b.nboard[x][y]) + ",";
  s += "|";
  for (int p = 1; p <= st.cfg.npuz; ++p) s += std::to_string(b.islot[p]) + ",";
  s += "|";
  for (int q = 1; q <= b.npl; ++q)
    for (int k = 1; k <= 4; ++k) s += std::to_string(b.nz[q][k]) + (k == 4 ? ";" : ",");
  return s;
}

}  // namespace vq::testing
