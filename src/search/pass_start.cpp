#include "search/pass_start.h"

#include <algorithm>

#include "board/board.h"
#include "search/constraints.h"
#include "search/backtrack.h"

namespace vq {

namespace {

enum class Step { kCell, kNoCell, kNotFree };

// The next entry of the scarce list: the piece of its slot is the known
// neighbour. The level goes back one: the step repeats the level.
Step scarce_step(State& st, KnownSide& k) {
  const Board& b = st.work;
  const int s = st.iscl[st.jscl];
  k.x = b.ixs[s];
  k.y = b.iys[s];
  k.ned1 = st.kscl[st.jscl];
  st.jscl += 1;
  st.npr -= 1;
  k.nfi1 = b.nz[s][k.ned1];
  return Step::kCell;
}

// Step npr of the order list: its first reference cell that holds a piece.
Step order_step(State& st, Out& out, KnownSide& k) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  const int level = st.npr;
  if (level > c.npuz) out.both(FreeLine().t("1 npr > nxmax").i(level));
  if (level < 1 || level > kMaxOrder) return Step::kNoCell;
  for (int j = 1; j <= st.nordc[level]; ++j) {
    const int x = st.ixord[level][j], y = st.iyord[level][j];
    if (x < 1 || x > c.nx || y < 1 || y > c.ny) continue;
    const int q = b.nboard[x][y];
    if (q == 0) continue;
    k.x = x;
    k.y = y;
    const int side = st.kord[level][j];
    k.ned1 = side;
    if (side < 1 || side > 4) return Step::kNotFree;
    k.nfi1 = b.nz[b.islot[q]][side];
    return Step::kCell;
  }
  return Step::kNoCell;
}

void border_figure_diagnostic(const State& st, Out& out, const KnownSide& k) {
  const FreeLine head = FreeLine().t("nfi(1).eq.0...");
  out.list(head);
  out.con(head);
  out.list(FreeLine().t("npr =").i(st.npr));
  out.list(FreeLine().t("npr,nz(npr,1 to 4)"));
  const int last = st.npr < kRows ? st.npr : kRows;
  const auto& nz = st.work.nz;
  for (int i = 1; i <= last; ++i)
    out.list(format_lines(layouts::diag_row, {i, nz[i][1], nz[i][2], nz[i][3], nz[i][4]}));
  out.list("");
  out.list(FreeLine().t("ned(1) = ").i(k.ned1));
}

}  // namespace

void save_level(State& st, int level) {
  if (level < 0 || level > kMaxOrder) return;
  const Board& b = st.work;
  LevelRecord& r = st.lvsave[level];
  r.test = st.ntest;
  r.npl = b.npl;
  r.nscore = st.nscore;
  copy_live_board(st.cfg, b.npl, b, r);
  copy_classes(st, st.lwork, r.lwork);
  r.nscl = st.nscl;
  r.jscl = st.jscl;
  std::copy_n(st.iscl + 1, st.nscl, r.iscl + 1);
  std::copy_n(st.kscl + 1, st.nscl, r.kscl + 1);
}

int restore_level(State& st, Out& out, int level) {
  const Config& c = st.cfg;
  int l = level > kMaxOrder ? kMaxOrder : level;
  if (l < 0) l = 0;
  while (l > 0 && st.lvsave[l].test != st.ntest) --l;
  const LevelRecord& r = st.lvsave[l];
  Board& b = st.work;
  b.npl = r.npl;
  st.nscore = r.nscore;
  copy_live_board(st.cfg, r.npl, r, b);
  copy_classes(st, r.lwork, st.lwork);
  st.nscl = r.nscl;
  st.jscl = r.jscl;
  std::copy_n(r.iscl + 1, r.nscl, st.iscl + 1);
  std::copy_n(r.kscl + 1, r.nscl, st.kscl + 1);
  st.npr = l + 1;
  if (st.npr > c.npuz) out.con(FreeLine().t("0 npr > nxmax").i(st.npr));
  return l;
}

void choose_and_fill(State& st, Out& out) {
  KnownSide k;
  Step step = (st.nscl != 0 && st.jscl <= st.nscl) ? scarce_step(st, k) : order_step(st, out, k);
  for (;;) {
    if (step == Step::kNoCell) return;
    if (step == Step::kCell) {
      if (k.nfi1 == 0) {
        border_figure_diagnostic(st, out, k);
        return;
      }
      if (const std::optional<CellToFill> cell = collect_constraints(st, k)) {
        dispatch_pass(st, out, *cell);
        return;
      }
    }
    st.npr += 1;
    step = order_step(st, out, k);
  }
}

void pass_start_cycles(State& st, Out& out) {
  for (;;) {
    st.moves += 1.0;
    if (!(st.moves < st.cfg.maxmoves)) {
      st.iend = kMoveLimit;
      return;
    }
    if (st.npr > st.norder) {
      st.iend = kOrderListEnd;
      return;
    }
    if (st.iok != kPlaced) {
      backtrack(st);
      restore_level(st, out, st.npr);
    } else {
      if (st.npr != 0) save_level(st, st.npr);
      st.npr += 1;
    }
    st.iok = kNotPlaced;
    choose_and_fill(st, out);
  }
}

}  // namespace vq
