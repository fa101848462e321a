#include "search/lookahead.h"

#include <algorithm>
#include <cassert>

#include "board/board.h"
#include "search/fit_test.h"

namespace vq {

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
    count = set_count_upto(members, scarce_limit(c));
  } else {
    for (int k = 1; k <= n; ++k) nop[k] = opposite(ned[k]);
    const FitTest fit(nfi, nop, n);
    PieceSet fitting;
    fit.fitting(st, members, fitting);
    count = set_count_upto(fitting, scarce_limit(c));
  }
  return neighbour_verdict(c, count);
}

void neighbour_needs(const State& st, const CellToFill& cell, int i, NeighbourNeeds& need) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  const int x = cell.ixe[i], y = cell.iye[i];
  const int back = opposite(cell.ise[i]);  // its side towards the cell
  int n = 1;
  need.nop[1] = back;
  // Side k of the neighbour: the figure its neighbour across k shows
  // there, the border figure when k faces the edge of the board, nothing
  // when that neighbour is empty or the cell itself.
  auto side = [&](int k, bool on_edge, int cx, int cy) {
    if (k == back) return;
    int figure = 0;
    if (!on_edge) {
      const int q = b.nboard[cx][cy];
      if (q == 0) return;
      figure = b.nz[b.islot[q]][opposite(k)];
    }
    ++n;
    need.nop[n] = k;
    need.nfi[n] = figure;
  };
  side(1, y == 1, x, y - 1);
  side(2, x == c.nx, x + 1, y);
  side(3, y == c.ny, x, y + 1);
  side(4, x == 1, x - 1, y);
  need.n = n;
  const int kind = cell_kind(c, x, y);
  need.cls = kind == kInnerCell ? -1 : (kind == kBorderCell ? 0 : st.nclass - 1);
  need.pair = nullptr;
  const int g = n == 2 ? need.nfi[2] : -1;
  if (g >= 0 && g <= kMaxFigure && st.figures_in_range) {
    // pair_fitting(f, nop[1], g, nop[2]) for any f
    const int d = (need.nop[2] - need.nop[1]) & 3;
    need.pair = d == 3 ? st.pairs[0][g][0] : st.pairs[d - 1][0][g];
    need.stride = d == 3 ? kPieceWords : (kMaxFigure + 1) * kPieceWords;
  }
}

NeighbourVerdict look_ahead_by_fit_test(const State& st, const NeighbourNeeds& need, int f) {
  int32_t nfi[5];
  std::copy_n(need.nfi + 2, need.n - 1, nfi + 2);
  nfi[1] = f;
  PieceSet members, fitting;
  class_set(st, need.cls < 0 ? f : need.cls, members);
  if (st.figures_in_range && need.n >= 3) {
    const int n = need.n == 3 ? fitting_by_pairs<3>(st, nfi, need.nop, members, fitting)
                              : fitting_by_pairs<4>(st, nfi, need.nop, members, fitting);
    return neighbour_verdict(st.cfg, n);
  }
  const FitTest fit(nfi, need.nop, need.n);
  fit.fitting(st, members, fitting);
  return neighbour_verdict(st.cfg, set_count_upto(fitting, scarce_limit(st.cfg)));
}

}  // namespace vq
