#include "phases/kicks.h"

#include <cassert>
#include <cstdint>

#include "base/random.h"
#include "base/run_control.h"
#include "board/board.h"
#include "phases/moves.h"
#include "phases/partner_search.h"

namespace vq {

void start_kick(KickWork& w) {
  w.nklog = 0;
  w.pending.s1 = 0;
}

MoveUndo& kick_log_entry(KickWork& w) {
  // a kick's moves have distinct first slots, among the movable ones
  assert(w.nklog < kRows);
  return w.klog[++w.nklog];
}

void undo_kick(State& st, KickWork& w) {
  if (w.pending.s1 != 0) revert_move(st, w.pending);
  w.pending.s1 = 0;
  for (int j = w.nklog; j >= 1; --j) undo_move(st, w.klog[j]);
  w.nklog = 0;
}

void keep_pending(State& st, KickWork& w) {
  if (w.pending.s1 == 0) return;
  commit_move(st, w.pending, nullptr);  // the kick stays: nothing to undo
  w.pending.s1 = 0;
}

namespace {

// end_of_kick, expanded in the phase.
[[gnu::always_inline]] inline bool judge_kick(State& st, KickWork& w) {
  const int32_t ndelta = st.nscore - w.nscore0;
  float r = random_draw(st);
  // -ntol in 64 bits: the tolerance is taken as it is, down to its most
  // negative value, whose negation has no 32-bit form.
  if (ndelta >= 0 || (r <= st.pworse && int64_t{ndelta} >= -int64_t{st.cfg.ntol})) {
    keep_pending(st, w);
    return true;
  }
  undo_kick(st, w);
  st.nscore = w.nscore0;
  return false;
}

}  // namespace

bool end_of_kick(State& st, KickWork& w) { return judge_kick(st, w); }

namespace {

enum class MoveEnd { kDone, kPhaseOver, kAbandoned };

// One move k of the current kick (steps a to g): draws are retried from the
// move count on until a move is carried out or the phase ends.
MoveEnd kick_move(State& st, Out& out, RunControl* rc, KickWork& w, int k) {
  Board& b = st.work;
  const IndexTable& draws = w.draws;
  for (;;) {
    check_run(rc);
    st.moves += 1.0;
    if (!(st.moves < st.movlim)) return MoveEnd::kPhaseOver;
    st.iseed = next_seed(st.iseed);
    const int j = draws.index(st.iseed);
    int s1 = st.nfixed + j;
    w.kpick1[k] = s1;
    w.kpick2[k] = 0;
    bool repeated = false;
    for (int i = 1; i < k; ++i)
      if (w.kpick1[i] == s1) repeated = true;
    if (repeated) continue;
    int x1 = b.ixs[s1], y1 = b.iys[s1];
    Facing f1, f2;  // what the cells read, for a tried move
    int bad1 = bad(st, x1, y1, f1);
    if (bad1 == 0) continue;

    assert(!w.kinds.known || w.kinds.kind[j] == cell_kind(st.cfg, x1, y1));
    const MoveKind kind = w.kinds.known ? choose_move(st, static_cast<CellKind>(w.kinds.kind[j])) : choose_move(st, x1, y1);
    // the last move of the kick is judged before anything reads the board
    const bool tried = st.wpacked && k == w.nkick;
    if (kind == kRotation) {
      int after = tried ? try_rotation(st, s1, w.pending, &f1) : rotation(st, s1, kick_log_entry(w));
      st.nscore += bad1 - after;
      return MoveEnd::kDone;
    }
    int s2 = 0;
    const PartnerSearch found = find_partner(
        st, draws, kind, s1, x1, y1, [&](int i) { return st.nfixed + i; },
        [&](int s) {
          for (int i = 1; i < k; ++i)
            if (w.kpick2[i] == s) return true;
          return false;
        },
        s2, &w.kinds);
    w.kpick2[k] = s2;  // the slot of the last partner draw
    if (found == PartnerSearch::kNoInnerPartner) {
      write_infinite_loop(out, "infinite loop 1-2...", x1, y1, b.ixs[s2], b.iys[s2]);
      return MoveEnd::kAbandoned;
    }
    if (found == PartnerSearch::kDrawBound) {  // move given up: start again with a new move
      if (++st.ngiveup >= kMaxGiveUps) return MoveEnd::kPhaseOver;
      check_run(rc, RunControl::kGiveUpUnits);
      continue;
    }
    if (found == PartnerSearch::kGiveUp) continue;  // move given up: start again with a new move
    const int x2 = b.ixs[s2], y2 = b.iys[s2];
    int before = local_bad(st, bad1, x1, y1, x2, y2, f2);
    int after;
    if (tried) {
      after = kind == kInnerSwap ? try_inner_swap(st, s1, s2, w.pending, &f1, &f2)
                                 : try_border_swap(st, s1, s2, w.pending, &f1, &f2);
    } else {
      MoveUndo& u = kick_log_entry(w);
      after = kind == kInnerSwap ? inner_swap(st, s1, s2, u) : border_swap(st, s1, s2, u);
    }
    st.nscore += before - after;
    return MoveEnd::kDone;
  }
}

}  // namespace

PhaseEnd kick_phase(State& st, Out& out, KickWork* keep) {
  KickWork own;
  KickWork& w = keep != nullptr ? *keep : own;
  const Config& c = st.cfg;
  w.nslotm = c.npuz - st.nfixed;
  st.movlim = c.ncalc < 1 ? static_cast<double>(w.nslotm) * 200000.0 : c.maxmoves;
  st.moves = 0.0;
  w.nkmax = c.ncalc >= 1 ? c.ncalc : 1;
  w.nkick = 1;
  st.ngiveup = 0;
  if (w.nslotm <= 0 || st.movlim <= 0.0) return PhaseEnd::kDone;
  build_index_table(w.draws, w.nslotm);
  RunControl* const rc = out.control();
  const PackedCells packed(st);
  find_entry_kinds(st, w.nslotm, [&](int i) { return st.nfixed + i; }, w.kinds);

  for (;;) {
    // frem and pworse as at the start of the kick; with single-move kicks
    // they are only needed by a kick that lost matched sides
    const double moves0 = st.moves;
    // frem: the share of movlim not used yet at the start of the kick
    auto frem = [&] { return static_cast<float>((st.movlim - moves0) / st.movlim); };
    if (c.ncalc >= 2) {
      st.pworse = frem() * c.damp;
      float r = random_draw(st);
      float t = r * static_cast<float>(w.nkmax);
      t = t * frem();
      w.nkick = t >= static_cast<float>(w.nkmax) ? w.nkmax : static_cast<int>(t) + 1;
      if (w.nkick > w.nkmax) w.nkick = w.nkmax;
    }
    start_kick(w);
    w.nscore0 = st.nscore;
    bool complete = false;
    // k stays within the kpick tables: once all nslotm slots have been a
    // first slot of this kick, every further draw is dropped until the
    // move limit ends the phase.
    for (int k = 1; k <= w.nkick; ++k) {
      MoveEnd e = kick_move(st, out, rc, w, k);
      if (e == MoveEnd::kPhaseOver) return PhaseEnd::kDone;
      if (e == MoveEnd::kAbandoned) return PhaseEnd::kAbandoned;
      st.ngiveup = 0;
      if (st.nscore == st.ntotal) {
        complete = true;
        break;
      }
    }
    if (complete) keep_pending(st, w);
    if (!complete) {
      if (c.ncalc < 2 && st.nscore < w.nscore0) {
        st.pworse = frem() * c.damp;
      }
      if (!judge_kick(st, w)) continue;
    }
    if (st.nscore <= st.nlbest) continue;
    record_new_best(st, out);
    if (st.nbad == 0) return PhaseEnd::kDone;
  }
}

}  // namespace vq
