#include "search/lookahead.h"

#include <algorithm>

#include "board/board.h"
#include "search/fit_test.h"

namespace vq {

bool look_ahead(State& st, const CellToFill& cell, int slot, int i) {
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
  st.lscar[i] = 0;
  // Only "none", "at most nscar" and "more" matter: the count stops there
  // (in 64 bits, nscar may be the largest integer).
  const int64_t enough = c.nscar < 1 ? 1 : int64_t{c.nscar} + 1;
  PieceSet members;
  class_set(st, cls, members);
  int64_t count = 0;
  if (n == 1) {
    count = set_count_upto(members, enough);
  } else {
    for (int k = 1; k <= n; ++k) nop[k] = opposite(ned[k]);
    const FitTest fit(nfi, nop, n);
    PieceSet fitting;
    fit.fitting(st, members, fitting);
    count = set_count_upto(fitting, enough);
  }
  if (count == 0) return true;
  if (count <= c.nscar) st.lscar[i] = 1;
  return false;
}

}  // namespace vq
