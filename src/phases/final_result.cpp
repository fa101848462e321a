/*
 * Reports the best board as a table of piece labels and decides how the test ends. A full board
 * without mismatches ends it as solved, with its cells left intact. Otherwise clashing pieces are
 * cleared from st.best in place, and the labels are built a second time so that the closing table
 * shows only the survivors.
 */
#include "phases/final_result.h"

#include <string>

#include "base/run_control.h"
#include "board/edge_count.h"
#include "report/board_report.h"

namespace vq {

namespace {

// Empties the cell when its piece mismatches a neighbour still present.
void visit(Board& b, int x, int y, int nx, int ny) {
  if (cell_bad(b, x, y, nx, ny) > 0) b.nboard[x][y] = 0;
}

// The labels of the best board's pieces by cell, 0 = empty.
void build_labels(const State& st, CellTable& lfinal) {
  const Board& b = st.best;
  for (int x = 1; x <= st.cfg.nx; ++x)
    for (int y = 1; y <= st.cfg.ny; ++y) {
      int p = b.nboard[x][y];
      lfinal[x][y] = p == 0 ? 0 : st.nlab[p];
    }
}

}  // namespace

// Each removal affects the later visits, so the order decides which pieces survive. If inner cells
// (2,2) and (2,3) clash only with each other, (2,2) is visited first and emptied; (2,3) then has
// no mismatch left and stays.
void remove_bad_pieces(Board& b, int nx, int ny) {
  for (int x = 2; x <= nx - 1; ++x)
    for (int y = 2; y <= ny - 1; ++y) visit(b, x, y, nx, ny);
  visit(b, 1, 1, nx, ny);
  visit(b, nx, 1, nx, ny);
  visit(b, 1, ny, nx, ny);
  visit(b, nx, ny, nx, ny);
  for (int y = 2; y <= ny - 1; ++y) visit(b, 1, y, nx, ny);
  for (int x = 2; x <= nx - 1; ++x) visit(b, x, 1, nx, ny);
  for (int y = 2; y <= ny - 1; ++y) visit(b, nx, y, nx, ny);
  for (int x = 2; x <= nx - 1; ++x) visit(b, x, ny, nx, ny);
}

TestEnd final_result(State& st, Out& out) {
  const Config& c = st.cfg;
  Board& b = st.best;
  out.both(format_lines(layouts::phase_end, {st.nlbest, st.ntest}));
  out.con(format_lines(layouts::best_edges, {st.maxedg, st.ntotal}));
  out.list(FreeLine().i(st.maxedg).i(st.ntotal));

  const std::string rule79(79, '='), rule53(53, '=');
  out.list("");
  out.list("");
  out.list(FreeLine().t(rule79));
  out.list(FreeLine().t("       FINAL LIST OF POSITIONS :"));
  out.list(FreeLine().t(rule79));
  out.list("");
  out.list("");
  CellTable lfinal;  // the final list: labels by cell
  build_labels(st, lfinal);
  const EdgeCounts edges = board_edges(c, b);
  // Replaces whatever count an earlier phase left in nbad, which may belong to the working board.
  st.nbad = edges.mismatched;  // the report's count decides whether the puzzle is solved
  board_report(out, c, b.npl, lfinal, edges);
  final_result_reached(out.control());

  // Zero mismatches alone is not enough, since a board with gaps can also have none.
  bool complete = true;
  for (int x = 1; x <= c.nx; ++x)
    for (int y = 1; y <= c.ny; ++y)
      if (b.nboard[x][y] == 0) complete = false;
  if (st.nbad == 0 && complete) return TestEnd::kSolved;

  remove_bad_pieces(b, c.nx, c.ny);
  // Counted from the cells because b.npl still includes the removed pieces.
  int nwell = 0;  // well placed pieces left
  for (int x = 1; x <= c.nx; ++x)
    for (int y = 1; y <= c.ny; ++y)
      if (b.nboard[x][y] != 0) ++nwell;
  build_labels(st, lfinal);

  out.list("");
  out.list(FreeLine().t("  Now, bad pieces are removed"));
  write_board_table(out, c, " Total number of well placed pieces :", nwell,
                    " Table with only the well placed pieces :", lfinal);
  out.list("");
  out.list("");
  out.list(FreeLine().t(rule53));
  out.list("");
  out.list(FreeLine().t("                      Next attempt"));
  for (int i = 0; i < 4; ++i) out.list("");
  return TestEnd::kNext;
}

}  // namespace vq
