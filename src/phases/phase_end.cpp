/*
 * Stores the working board as the best one together with its recounted scores, and writes a
 * message naming two cells to listing and console.
 */
#include "phases/phase_end.h"

#include <string>

#include "board/board.h"
#include "board/edge_count.h"
#include "report/board_report.h"

namespace vq {

void record_new_best(State& st, Out& out) {
  const Config& c = st.cfg;
  const Board& w = st.work;
  Board& b = st.best;
  copy_live_board(c, w.npl, w, b);
  b.npl = w.npl;
  int32_t matched = 0, mism = 0;
  // Counts on the copy, so scores and report describe the same stored board.
  edge_count(matched, mism, b, c.nx, c.ny);
  st.nbad = mism;
  st.nscore = matched;
  st.nlbest = matched;
  // Here maxedg only rises; nscore and nlbest take the new count even when it is lower.
  if (matched > st.maxedg) st.maxedg = matched;
  if (c.iverb >= 2) {
    out.both(format_lines(layouts::summary, {st.nscore, w.npl, st.ntest, st.moves}));
    board_report(out, c, b, EdgeCounts{matched, mism});
  }
}

void write_infinite_loop(Out& out, const char* text, int x1, int y1, int x2, int y2) {
  std::string line = FreeLine().t(text).i(x1).i(y1).i(x2).i(y2);
  out.list("");
  out.list(line);
  out.con(line);
  out.list("");
}

}  // namespace vq
