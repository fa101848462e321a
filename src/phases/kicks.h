// The kick phase: short sequences of moves over all movable pieces, judged
// and undone as a whole.
#pragma once

#include "base/state.h"
#include "phases/partner_search.h"
#include "phases/phase_end.h"
#include "report/listing.h"

namespace vq {

// Working values of one kick phase.
struct KickWork {
  int32_t nslotm = 0;         // movable slots: npuz - nfixed (slots nfixed + 1..npuz)
  int32_t nkmax = 0;          // longest kick: ncalc, at least 1
  IndexTable draws;           // indices into the movable slots (nslotm)
  EntryKinds kinds;           // kinds of the cells of the movable slots, when the board fixes them
  int32_t nkick = 0;          // moves of the current kick
  int32_t nscore0 = 0;        // nscore at the start of the kick
  int32_t kpick1[kRows + 1];  // first slot of each move of the current kick
  int32_t kpick2[kRows + 1];  // partner slot of each swap of the current kick
  // The kick log: the moves 1..nklog of the current kick, to undo it.
  int32_t nklog = 0;
  MoveUndo klog[kRows + 1];
  // On packed words the last move of a kick is only tried (pending.s1 != 0)
  // until the kick is judged: carried out when the kick stays, its words
  // taken back when it is undone.
  TriedMove pending;
};

// Runs the phase on the full working board (nscore = its matched sides).
// kDone: the final result follows (move limit, or a best board without
// mismatch); kAbandoned after "infinite loop 1-2...": the test ends. With
// `keep` the working values are left there.
PhaseEnd kick_phase(State& st, Out& out, KickWork* keep = nullptr);

// The kick log: each move of a kick fills the next entry as it is carried
// out; a rejected kick is undone by undoing its moves, newest first. What
// comes back is what a copy of the working board taken at the start of the
// kick would restore: islot of pieces 1..npuz, rows 1..npl, the nx * ny
// cells.
void start_kick(KickWork& w);
// The entry for the next move of the kick.
MoveUndo& kick_log_entry(KickWork& w);
// Undoes the pending move and the logged moves and empties the log.
void undo_kick(State& st, KickWork& w);
// Carries out the pending move of a kick that stays, if any (not logged:
// the kick is not undone any more).
void keep_pending(State& st, KickWork& w);

// Judges a kick that did not reach ntotal (one draw r): it stays when
// nscore did not fall below nscore0, or when r <= pworse and the loss is at
// most ntol (the pending move is then carried out); otherwise the kick is
// undone and nscore := nscore0. True when the kick stays.
bool end_of_kick(State& st, KickWork& w);

}  // namespace vq
