#include "phases/annealing.h"

#include <cassert>

#include "base/random.h"
#include "base/run_control.h"
#include "board/board.h"
#include "board/edge_count.h"
#include "phases/moves.h"
#include "phases/partner_search.h"
#include "report/board_report.h"

namespace vq {

PhaseEnd annealing_phase(State& st, Out& out, double cut) {
  const Config& c = st.cfg;
  Board& b = st.work;
  const int nmov = st.nmov;
  st.movlim = static_cast<double>(nmov) * 200000.0;
  st.moves = 0.0;
  st.ngiveup = 0;
  RunControl* const rc = out.control();
  MoveUndo u;
  TriedMove tried;
  IndexTable draws;  // indices into lmov(1..nmov)
  build_index_table(draws, nmov);
  const PackedCells packed(st);
  EntryKinds kinds;  // kinds of the cells of the pieces of lmov, when the board fixes them
  find_entry_kinds(st, nmov, [&](int i) { return b.islot[st.lmov[i]]; }, kinds);

  for (;;) {
    check_run(rc);
    st.moves += 1.0;
    if (!(st.moves < st.movlim)) break;
    if (cut > 0.0 && st.moves > cut) break;

    st.iseed = next_seed(st.iseed);
    const int j = draws.index(st.iseed);
    int p1 = st.lmov[j];
    int s1 = b.islot[p1];
    int x1 = b.ixs[s1], y1 = b.iys[s1];
    Facing f1, f2;  // what the cells read, for a tried move
    int bad1 = bad(st, x1, y1, f1);
    if (bad1 == 0) continue;

    assert(!kinds.known || kinds.kind[j] == cell_kind(st.cfg, x1, y1));
    const MoveKind kind = kinds.known ? choose_move(st, static_cast<CellKind>(kinds.kind[j])) : choose_move(st, x1, y1);
    // on packed words the move is only tried until it is judged
    const bool packed_move = st.wpacked;
    int before = 0, after = 0;
    if (kind == kRotation) {
      before = bad1;
      after = packed_move ? try_rotation(st, s1, tried, &f1) : rotation(st, s1, u);
    } else {
      int s2 = 0;
      const PartnerSearch found = find_partner(
          st, draws, kind, s1, x1, y1, [&](int i) { return b.islot[st.lmov[i]]; }, [](int) { return false; }, s2, &kinds);
      if (found == PartnerSearch::kNoInnerPartner) {
        write_infinite_loop(out, "infinite loop 1-1...", x1, y1, b.ixs[s2], b.iys[s2]);
        return PhaseEnd::kAbandoned;
      }
      if (found == PartnerSearch::kDrawBound) {  // move given up, no best-board test
        if (++st.ngiveup >= kMaxGiveUps) break;
        check_run(rc, RunControl::kGiveUpUnits);
        continue;
      }
      if (found == PartnerSearch::kGiveUp) continue;  // move given up, no best-board test
      const int x2 = b.ixs[s2], y2 = b.iys[s2];
      before = local_bad(st, bad1, x1, y1, x2, y2, f2);
      if (packed_move) {
        after = kind == kInnerSwap ? try_inner_swap(st, s1, s2, tried, &f1, &f2)
                                   : try_border_swap(st, s1, s2, tried, &f1, &f2);
      } else {
        after = kind == kInnerSwap ? inner_swap(st, s1, s2, u) : border_swap(st, s1, s2, u);
      }
    }
    st.ngiveup = 0;
    float r = random_draw(st);
    bool keep = after <= before;
    if (!keep) {  // pworse is only needed for a worse move
      st.pworse = static_cast<float>(((st.movlim - st.moves) * static_cast<double>(c.damp)) / st.movlim);
      keep = r <= st.pworse;
    }
    if (keep) {
      st.nscore += before - after;
      if (packed_move) commit_move(st, tried, nullptr);
    } else if (packed_move) {
      revert_move(st, tried);
    } else {
      undo_move(st, u);
    }
    if (st.nscore > st.nlbest) record_new_best(st, out);
  }

  out.both(format_lines(layouts::phase_end, {st.nlbest, st.ntest}));
  if (c.iverb >= 1) {
    const EdgeCounts edges = board_edges(c, b);
    st.nbad = edges.mismatched;  // a board report leaves its mismatched count in nbad
    board_report(out, c, b, edges);
  }
  return PhaseEnd::kDone;
}

}  // namespace vq
