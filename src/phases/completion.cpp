#include "phases/completion.h"

#include "base/random.h"
#include "board/board.h"
#include "board/edge_count.h"
#include "report/board_report.h"

namespace vq {

namespace {

// Working values of the completion: the pieces not on the working board,
// ascending, lfree(1..nfree).
struct CompletionWork {
  int32_t nfree = 0;
  int32_t lfree[kRows + 1];
};

void take_from_free(CompletionWork& w, int p) {
  int n = w.nfree;
  int j = 1;
  while (j <= n && w.lfree[j] != p) ++j;
  if (j > n) return;
  for (int m = j; m < n; ++m) w.lfree[m] = w.lfree[m + 1];
  w.nfree = n - 1;
}

// First side of piece p that shows the border figure, 0 when none.
int first_border_side(const State& st, int p) {
  for (int k = 1; k <= 4; ++k)
    if (st.nzp[p][k] == 0) return k;
  return 0;
}

// Rotation of piece p for corner cell (x, y): its border pair turned onto
// the cell's border sides; the last rotation when it has no pair.
int corner_rotation(const State& st, int p, int x, int y) {
  int s = corner_pair(st, p);
  if (s == 0) return st.irot;
  int t = x == 1 ? (y == 1 ? 4 : 3) : (y == 1 ? 1 : 2);
  return quarter_turns(s, t);
}

// Rotation of piece p for a border cell whose border side is t: its first
// border side turned onto t; the last rotation when it has none.
int border_rotation(const State& st, int p, int t) {
  int s = first_border_side(st, p);
  if (s == 0) return st.irot;
  return quarter_turns(s, t);
}

// Candidates among the first `first` entries of lfree numbered at most
// `maxp`, then one drawn; any free piece when there is no candidate.
// Returns 0 when nothing is free.
int draw_edge_piece(State& st, const CompletionWork& w, int first, int maxp) {
  if (w.nfree == 0) return 0;
  int n = first < w.nfree ? first : w.nfree;
  st.ncand = 0;
  for (int j = 1; j <= n; ++j)
    if (w.lfree[j] <= maxp) st.lcand[++st.ncand] = w.lfree[j];
  if (st.ncand == 0) return w.lfree[random_index(st, w.nfree)];
  return st.lcand[random_index(st, st.ncand)];
}

// Puts piece p on cell (x, y) into the next slot with rotation r, records
// it in lmov and takes it out of lfree (the others keep their order).
void complete_place(State& st, CompletionWork& w, int p, int x, int y, int r) {
  if (st.work.npl + 1 > kRows) return;  // slot tables full (a board whose slots outnumber its pieces)
  place_piece(st, p, x, y, r);
  st.lmov[++st.nmov] = p;
  st.irot = r;
  take_from_free(w, p);
}

}  // namespace

void complete_board(State& st, Out& out) {
  const Config& c = st.cfg;
  Board& b = st.work;
  const int nx = c.nx, ny = c.ny;

  CompletionWork w;
  for (int p = 1; p <= c.npuz; ++p) w.lfree[p] = p;
  w.nfree = c.npuz;
  for (int s = 1; s <= b.npl; ++s) take_from_free(w, b.nboard[b.ixs[s]][b.iys[s]]);
  st.nmov = 0;

  // corners
  const int cx[4] = {1, 1, nx, nx}, cy[4] = {1, ny, 1, ny};
  for (int i = 0; i < 4; ++i) {
    int x = cx[i], y = cy[i];
    if (b.nboard[x][y] != 0) continue;
    int p = draw_edge_piece(st, w, 4, 4);
    if (p == 0) continue;
    complete_place(st, w, p, x, y, corner_rotation(st, p, x, y));
  }

  // border lines: top row, left column, right column, bottom row
  auto border_cell = [&](int x, int y, int t) {
    if (b.nboard[x][y] != 0) return;
    int p = draw_edge_piece(st, w, c.nbord - 4, c.nbord);
    if (p == 0) return;
    complete_place(st, w, p, x, y, border_rotation(st, p, t));
  };
  for (int x = 2; x <= nx - 1; ++x) border_cell(x, 1, 1);
  for (int y = 2; y <= ny - 1; ++y) border_cell(1, y, 4);
  for (int y = 2; y <= ny - 1; ++y) border_cell(nx, y, 2);
  for (int x = 2; x <= nx - 1; ++x) border_cell(x, ny, 3);

  // inner cells, column by column
  for (int x = 2; x <= nx - 1; ++x) {
    for (int y = 2; y <= ny - 1; ++y) {
      if (b.nboard[x][y] != 0 || w.nfree == 0) continue;
      int p = w.lfree[random_index(st, w.nfree)];
      int r = random_index(st, 4) - 1;
      complete_place(st, w, p, x, y, r);
    }
  }

  const EdgeCounts edges = board_edges(c, b);
  if (c.iverb >= 1) board_report(out, c, b, edges);
  st.nbad = edges.mismatched;
  st.ntotal = edges.matched + edges.mismatched;
  st.nscore = edges.matched;
}

}  // namespace vq
