#include "phases/kicks.h"

#include <cstdint>

#include "base/random.h"
#include "base/run_control.h"
#include "board/board.h"
#include "phases/moves.h"

namespace vq {

namespace {

// Puts back one slot of a logged move: its row, its cell and the slot entry
// of the piece that was in it, each only where a copy of the board would.
void undo_slot(State& st, int s, int p, int i, uint32_t row) {
  const Config& c = st.cfg;
  Board& b = st.work;
  if (s <= b.npl) unpack_row(row, b.nz[s]);
  const int x = b.ixs[s], y = b.iys[s];
  if (x >= 1 && x <= c.nx && y >= 1 && y <= c.ny) b.nboard[x][y] = p;
  if (p >= 1 && p <= c.npuz) b.islot[p] = i;
}

}  // namespace

void start_kick(State& st) { st.nklog = 0; }

void log_move(State& st, int s1, int s2) {
  const Board& b = st.work;
  KickStep& k = st.klog[++st.nklog];
  const int p1 = b.nboard[b.ixs[s1]][b.iys[s1]];
  k.s1 = static_cast<int16_t>(s1);
  k.p1 = static_cast<int16_t>(p1);
  k.i1 = static_cast<int16_t>(b.islot[p1]);
  k.row1 = pack_row(b.nz[s1]);
  k.s2 = static_cast<int16_t>(s2);
  if (s2 == 0) return;
  const int p2 = b.nboard[b.ixs[s2]][b.iys[s2]];
  k.p2 = static_cast<int16_t>(p2);
  k.i2 = static_cast<int16_t>(b.islot[p2]);
  k.row2 = pack_row(b.nz[s2]);
}

void undo_kick(State& st) {
  for (int j = st.nklog; j >= 1; --j) {
    const KickStep& k = st.klog[j];
    if (k.s2 != 0) undo_slot(st, k.s2, k.p2, k.i2, k.row2);
    undo_slot(st, k.s1, k.p1, k.i1, k.row1);
  }
  st.nklog = 0;
}

bool end_of_kick(State& st) {
  st.ndelta = st.nscore - st.nscore0;
  float r = random_draw(st);
  // -ntol in 64 bits: the tolerance is taken as it is, down to its most
  // negative value, whose negation has no 32-bit form.
  if (st.ndelta >= 0 || (r <= st.pworse && int64_t{st.ndelta} >= -int64_t{st.cfg.ntol})) return true;
  undo_kick(st);
  st.nscore = st.nscore0;
  return false;
}

namespace {

enum class MoveEnd { kDone, kPhaseOver, kAbandoned };

// One move k of the current kick (steps a to g): draws are retried from the
// move count on until a move is carried out or the phase ends.
MoveEnd kick_move(State& st, Out& out, int k) {
  Board& b = st.work;
  const IndexTable& draws = st.kick_draws;
  MoveUndo u;
  for (;;) {
    check_run(out.control());
    st.moves += 1.0;
    if (!(st.moves < st.movlim)) return MoveEnd::kPhaseOver;
    st.iseed = next_seed(st.iseed);
    int s1 = st.nfixed + draws.index(st.iseed);
    st.kpick1[k] = s1;
    st.kpick2[k] = 0;
    bool repeated = false;
    for (int i = 1; i < k; ++i)
      if (st.kpick1[i] == s1) repeated = true;
    if (repeated) continue;
    int x1 = b.ixs[s1], y1 = b.iys[s1];
    int bad1 = bad(st, x1, y1);
    if (bad1 == 0) continue;

    const MoveKind kind = choose_move(st, x1, y1);
    if (kind == kRotation) {
      log_move(st, s1, 0);
      int after = rotation(st, s1, u);
      st.nscore += bad1 - after;
      return MoveEnd::kDone;
    }
    int s2 = 0;
    const PartnerSearch found = find_partner(
        st, draws, kind, s1, x1, y1, [&](int i) { return st.nfixed + i; },
        [&](int s) {
          for (int i = 1; i < k; ++i)
            if (st.kpick2[i] == s) return true;
          return false;
        },
        s2);
    st.kpick2[k] = s2;  // the slot of the last partner draw
    if (found == PartnerSearch::kNoInnerPartner) {
      write_infinite_loop(out, "infinite loop 1-2...", x1, y1, b.ixs[s2], b.iys[s2]);
      return MoveEnd::kAbandoned;
    }
    if (found == PartnerSearch::kDrawBound) {  // move given up: start again with a new move
      if (++st.ngiveup >= kMaxGiveUps) return MoveEnd::kPhaseOver;
      check_run(out.control(), RunControl::kGiveUpUnits);
      continue;
    }
    if (found == PartnerSearch::kGiveUp) continue;  // move given up: start again with a new move
    const int x2 = b.ixs[s2], y2 = b.iys[s2];
    int before = local_bad(st, bad1, x1, y1, x2, y2);
    log_move(st, s1, s2);
    int after = kind == kInnerSwap ? inner_swap(st, s1, s2, u) : border_swap(st, s1, s2, u);
    st.nscore += before - after;
    return MoveEnd::kDone;
  }
}

}  // namespace

PhaseEnd kick_phase(State& st, Out& out) {
  const Config& c = st.cfg;
  st.nslotm = c.npuz - st.nfixed;
  st.movlim = c.ncalc < 1 ? static_cast<double>(st.nslotm) * 200000.0 : c.maxmoves;
  st.moves = 0.0;
  st.nkmax = c.ncalc >= 1 ? c.ncalc : 1;
  st.nkick = 1;
  st.ngiveup = 0;
  if (st.nslotm <= 0 || st.movlim <= 0.0) return PhaseEnd::kDone;
  build_index_table(st.kick_draws, st.nslotm);

  for (;;) {
    // frem and pworse as at the start of the kick; with single-move kicks
    // they are only needed by a kick that lost matched sides
    const double moves0 = st.moves;
    if (c.ncalc >= 2) {
      st.frem = static_cast<float>((st.movlim - moves0) / st.movlim);
      st.pworse = st.frem * c.damp;
      float r = random_draw(st);
      float t = r * static_cast<float>(st.nkmax);
      t = t * st.frem;
      st.nkick = t >= static_cast<float>(st.nkmax) ? st.nkmax : static_cast<int>(t) + 1;
      if (st.nkick > st.nkmax) st.nkick = st.nkmax;
    }
    start_kick(st);
    st.nscore0 = st.nscore;
    bool complete = false;
    // k stays within the kpick tables: once all nslotm slots have been a
    // first slot of this kick, every further draw is dropped until the
    // move limit ends the phase.
    for (int k = 1; k <= st.nkick; ++k) {
      MoveEnd e = kick_move(st, out, k);
      if (e == MoveEnd::kPhaseOver) return PhaseEnd::kDone;
      if (e == MoveEnd::kAbandoned) return PhaseEnd::kAbandoned;
      st.ngiveup = 0;
      if (st.nscore == st.ntotal) {
        complete = true;
        break;
      }
    }
    if (!complete) {
      if (c.ncalc < 2 && st.nscore < st.nscore0) {
        st.frem = static_cast<float>((st.movlim - moves0) / st.movlim);
        st.pworse = st.frem * c.damp;
      }
      if (!end_of_kick(st)) continue;
    }
    if (st.nscore <= st.nlbest) continue;
    record_new_best(st, out);
    if (st.nbad == 0) return PhaseEnd::kDone;
  }
}

}  // namespace vq
