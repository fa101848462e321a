#include "phases/kicks.h"

#include <cstdint>
#include <cstring>

#include "board/board.h"
#include "phases/moves.h"
#include "run/random.h"

namespace vq {

namespace {

// Copies the live part of a board: islot of pieces 1..npuz, rows 1..npl
// of nz and the cells of columns 1..nx, rows 1..ny.
void copy_live(const Config& c, const Board& from, Board& to, int npl) {
  std::memcpy(&to.islot[1], &from.islot[1], sizeof(int32_t) * c.npuz);
  if (npl > 0) std::memcpy(&to.nz[1][0], &from.nz[1][0], sizeof(from.nz[0]) * npl);
  for (int x = 1; x <= c.nx; ++x) std::memcpy(&to.nboard[x][1], &from.nboard[x][1], sizeof(int32_t) * c.ny);
}

}  // namespace

void take_kick_copy(State& st) { copy_live(st.cfg, st.work, st.kick, st.work.npl); }

void restore_kick_copy(State& st) { copy_live(st.cfg, st.kick, st.work, st.work.npl); }

bool end_of_kick(State& st) {
  st.ndelta = st.nscore - st.nscore0;
  float r = random_draw(st);
  // -ntol in 64 bits: the tolerance is taken as it is, down to its most
  // negative value, whose negation has no 32-bit form.
  if (st.ndelta >= 0 || (r <= st.pworse && int64_t{st.ndelta} >= -int64_t{st.cfg.ntol})) return true;
  restore_kick_copy(st);
  st.nscore = st.nscore0;
  return false;
}

namespace {

enum class MoveEnd { kDone, kPhaseOver, kAbandoned };

// One move k of the current kick (steps a to g): draws are retried from the
// move count on until a move is carried out or the phase ends.
MoveEnd kick_move(State& st, Out& out, int k) {
  Board& b = st.work;
  MoveUndo u;
  for (;;) {
    st.moves += 1.0;
    if (!(st.moves < st.movlim)) return MoveEnd::kPhaseOver;
    int s1 = st.nfixed + random_index(st, st.nslotm);
    st.kpick1[k] = s1;
    st.kpick2[k] = 0;
    bool repeated = false;
    for (int i = 1; i < k; ++i)
      if (st.kpick1[i] == s1) repeated = true;
    if (repeated) continue;
    int x1 = b.ixs[s1], y1 = b.iys[s1];
    int bad1 = bad(st, x1, y1);
    if (bad1 == 0) continue;

    int kind = choose_move(st, x1, y1);
    if (kind == kRotation) {
      int after = rotation(st, s1, u);
      st.nscore += bad1 - after;
      return MoveEnd::kDone;
    }
    int s2 = 0;
    const PartnerSearch found = find_partner(
        st, kind, s1, x1, y1,
        [&] {
          st.kpick2[k] = st.nfixed + random_index(st, st.nslotm);
          return st.kpick2[k];
        },
        [&](int s) {
          for (int i = 1; i < k; ++i)
            if (st.kpick2[i] == s) return true;
          return false;
        },
        s2);
    if (found == PartnerSearch::kNoInnerPartner) {
      write_infinite_loop(out, "infinite loop 1-2...", x1, y1, b.ixs[s2], b.iys[s2]);
      return MoveEnd::kAbandoned;
    }
    if (found == PartnerSearch::kGiveUp) continue;  // move given up: start again with a new move
    const int x2 = b.ixs[s2], y2 = b.iys[s2];
    int before = local_bad(st, x1, y1, x2, y2);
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
  if (st.nslotm <= 0 || st.movlim <= 0.0) return PhaseEnd::kDone;

  for (;;) {
    st.frem = static_cast<float>((st.movlim - st.moves) / st.movlim);
    st.pworse = st.frem * c.damp;
    if (c.ncalc >= 2) {
      float r = random_draw(st);
      float t = r * static_cast<float>(st.nkmax);
      t = t * st.frem;
      st.nkick = t >= static_cast<float>(st.nkmax) ? st.nkmax : static_cast<int>(t) + 1;
      if (st.nkick > st.nkmax) st.nkick = st.nkmax;
    }
    take_kick_copy(st);
    st.nscore0 = st.nscore;
    bool complete = false;
    // k stays within the kpick tables: once all nslotm slots have been a
    // first slot of this kick, every further draw is dropped until the
    // move limit ends the phase.
    for (int k = 1; k <= st.nkick; ++k) {
      MoveEnd e = kick_move(st, out, k);
      if (e == MoveEnd::kPhaseOver) return PhaseEnd::kDone;
      if (e == MoveEnd::kAbandoned) return PhaseEnd::kAbandoned;
      if (st.nscore == st.ntotal) {
        complete = true;
        break;
      }
    }
    if (!complete && !end_of_kick(st)) continue;
    if (st.nscore <= st.nlbest) continue;
    record_new_best(st, out);
    if (st.nbad == 0) return PhaseEnd::kDone;
  }
}

}  // namespace vq
