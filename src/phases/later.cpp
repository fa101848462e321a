#include "phases/later.h"

#include "board/board.h"
#include "board/edge_count.h"
#include "phases/annealing.h"
#include "phases/completion.h"
#include "phases/final_result.h"
#include "phases/kicks.h"
#include "report/board_report.h"

namespace vq {

namespace {

// Completion, annealing (ncalc <= 0), kicks and the final result.
// Adds the work and the time since `since` to a phase tally.
void tally(PhaseTally& t, double work, Platform& pf, double since) {
  t.work += work;
  t.seconds += pf.wall_seconds() - since;
}

TestEnd complete_and_improve(State& st, Out& out) {
  Platform& pf = out.platform();
  double t0 = pf.wall_seconds();
  complete_board(st, out);
  tally(st.tally.completion, 1.0, pf, t0);
  // A completion that matches everywhere has solved the puzzle: no move of
  // the later phases would ever be carried out on it, so it is recorded as
  // the best board here and reported at once.
  if (st.nbad == 0 && st.work.npl == st.cfg.npuz) {
    record_new_best(st, out);
    return final_result(st, out);
  }
  if (st.cfg.ncalc < 1) {
    t0 = pf.wall_seconds();
    const PhaseEnd e = annealing_phase(st, out);
    tally(st.tally.annealing, st.moves, pf, t0);
    if (e == PhaseEnd::kAbandoned) return TestEnd::kNext;
  }
  t0 = pf.wall_seconds();
  const PhaseEnd e = kick_phase(st, out);
  tally(st.tally.kicks, st.moves, pf, t0);
  if (e == PhaseEnd::kAbandoned) return TestEnd::kNext;
  return final_result(st, out);
}

}  // namespace

TestEnd after_placement(State& st, Out& out) {
  const Config& c = st.cfg;
  const Board& bb = st.best;
  Board& w = st.work;
  out.both(format_lines(layouts::summary, {st.nbest, bb.npl, st.ntest, st.xmbest, st.iend}));
  const EdgeCounts edges = board_edges(c, bb);
  if (c.iverb >= 1) board_report(out, c, bb, edges);

  copy_live_board(c, bb.npl, bb, w);
  w.npl = bb.npl;
  st.nbad = edges.mismatched;
  if (st.nbad == 0 && bb.npl == c.npuz) return final_result(st, out);
  return complete_and_improve(st, out);
}

TestEnd direct_phases(State& st, Out& out) { return complete_and_improve(st, out); }

}  // namespace vq
