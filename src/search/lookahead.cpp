#include "search/lookahead.h"

#include <algorithm>
#include <cassert>

#include "board/board.h"
#include "search/fit_test.h"

namespace vq {

namespace {

// Only "none", "at most nscar" and "more" matter: a count stops at
// enough(c) (in 64 bits, nscar may be the largest integer).
inline int64_t enough(const Config& c) { return c.nscar < 1 ? 1 : int64_t{c.nscar} + 1; }

inline NeighbourVerdict verdict(const Config& c, int64_t count) {
  if (count == 0) return kDeadNeighbour;
  return count <= c.nscar ? kScarceNeighbour : kLiveNeighbour;
}

// min(|a & b|, limit).
inline int64_t common_upto(const uint64_t* a, const PieceSet b, int64_t limit) {
  int64_t n = 0;
  for (int w = 0; w < kPieceWords; ++w)
    for (uint64_t v = a[w] & b[w]; v != 0 && n < limit; v &= v - 1) ++n;
  return n;
}

}  // namespace

NeighbourVerdict look_ahead(const State& st, const CellToFill& cell, int slot, int i) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  const int x = cell.ixe[i], y = cell.iye[i];
  const int tx = b.ixs[slot], ty = b.iys[slot];  // the cell of the piece on trial

  // Constraint entries of the neighbour: figure and the side that faces it.
  int32_t nfi[7], ned[7], nop[7];
  int n = 1;
  nfi[1] = b.nz[slot][cell.ise[i]];
  ned[1] = cell.ise[i];
  for_each_neighbour(c.nx, c.ny, x, y, [&](int k, int cx, int cy) {
    if (cx == tx && cy == ty) return;
    int q = b.nboard[cx][cy];
    if (q == 0) return;
    const int facing = opposite(k);
    ++n;
    ned[n] = facing;
    nfi[n] = b.nz[b.islot[q]][facing];
  });
  auto edge = [&](int e) {
    ++n;
    ned[n] = e;
    nfi[n] = 0;
  };
  if (y == 1) edge(3);
  if (y == c.ny) edge(1);
  if (x == 1) edge(2);
  if (x == c.nx) edge(4);

  const int kind = cell_kind(c, x, y);
  const int cls = kind == 0 ? nfi[1] : (kind == 1 ? 0 : st.nclass - 1);
  PieceSet members;
  class_set(st, cls, members);
  int64_t count = 0;
  if (n == 1) {
    count = set_count_upto(members, enough(c));
  } else {
    for (int k = 1; k <= n; ++k) nop[k] = opposite(ned[k]);
    const FitTest fit(nfi, nop, n);
    PieceSet fitting;
    fit.fitting(st, members, fitting);
    count = set_count_upto(fitting, enough(c));
  }
  return verdict(c, count);
}

void neighbour_needs(const State& st, const CellToFill& cell, NeighbourNeeds needs[4]) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  for (int i = 1; i <= cell.nempty; ++i) {
    NeighbourNeeds& need = needs[i];
    const int x = cell.ixe[i], y = cell.iye[i];
    int n = 1;
    need.nop[1] = opposite(cell.ise[i]);
    for_each_neighbour(c.nx, c.ny, x, y, [&](int k, int cx, int cy) {
      if (cx == cell.ix && cy == cell.iy) return;
      const int q = b.nboard[cx][cy];
      if (q == 0) return;
      ++n;
      need.nop[n] = k;
      need.nfi[n] = b.nz[b.islot[q]][opposite(k)];
    });
    // the sides on the edge of the board ask for the border figure
    auto edge = [&](int side) {
      ++n;
      need.nop[n] = side;
      need.nfi[n] = 0;
    };
    if (y == 1) edge(1);
    if (y == c.ny) edge(3);
    if (x == 1) edge(4);
    if (x == c.nx) edge(2);
    need.n = n;
    const int kind = cell_kind(c, x, y);
    need.cls = kind == kInnerCell ? -1 : (kind == kBorderCell ? 0 : st.nclass - 1);
    need.pair = nullptr;
    const int g = need.nfi[2];
    if (n == 2 && st.figures_in_range && g >= 0 && g <= kMaxFigure) {
      // pair_fitting(f, nop[1], g, nop[2]) for any f
      const int d = (need.nop[2] - need.nop[1]) & 3;
      need.pair = d == 3 ? st.pairs[0][g][0] : st.pairs[d - 1][0][g];
      need.stride = d == 3 ? kPieceWords : (kMaxFigure + 1) * kPieceWords;
    }
  }
}

NeighbourVerdict look_ahead(const State& st, const NeighbourNeeds& need, int f) {
  const Config& c = st.cfg;
  PieceSet members;
  class_set(st, need.cls < 0 ? f : need.cls, members);
  if (need.n == 1) return verdict(c, set_count_upto(members, enough(c)));
  if (need.pair != nullptr) {
    if (f < 0 || f > kMaxFigure) return kDeadNeighbour;  // no piece shows it
    const uint64_t* fitting = need.pair + f * need.stride;
    assert(fitting == pair_fitting(st, f, need.nop[1], need.nfi[2], need.nop[2]));
    return verdict(c, common_upto(fitting, members, enough(c)));
  }
  int32_t nfi[5];
  std::copy_n(need.nfi + 2, need.n - 1, nfi + 2);
  nfi[1] = f;
  const FitTest fit(nfi, need.nop, need.n);
  PieceSet fitting;
  fit.fitting(st, members, fitting);
  return verdict(c, set_count_upto(fitting, enough(c)));
}

}  // namespace vq
