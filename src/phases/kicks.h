// The kick phase: short sequences of moves over all movable pieces, judged
// and undone as a whole.
#pragma once

#include "phases/annealing.h"

namespace vq {

// Runs the phase on the full working board (nscore = its matched sides).
// kDone: the final result follows (move limit, or a best board without
// mismatch); kAbandoned after "infinite loop 1-2...": the test ends.
PhaseEnd kick_phase(State& st, Out& out);

// The kick log: each move of a kick is logged just before it is carried
// out; a rejected kick is undone by undoing its moves, newest first. What
// comes back is what a copy of the working board taken at the start of the
// kick would restore: islot of pieces 1..npuz, rows 1..npl, the nx * ny
// cells.
void start_kick(State& st);
// Logs slots s1 and s2 (s2 = 0: a rotation of s1) as they are now.
void log_move(State& st, int s1, int s2);
// Undoes the logged moves and empties the log.
void undo_kick(State& st);

// Judges a kick that did not reach ntotal (one draw r): it stays when
// nscore did not fall below nscore0, or when r <= pworse and the loss is
// at most ntol; otherwise the kick is undone and nscore := nscore0.
bool end_of_kick(State& st);

}  // namespace vq
