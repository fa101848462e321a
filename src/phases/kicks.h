// The kick phase: short sequences of moves over all movable pieces, judged
// and undone as a whole.
#pragma once

#include "phases/annealing.h"

namespace vq {

// Runs the phase on the full working board (nscore = its matched sides).
// kDone: the final result follows (move limit, or a best board without
// mismatch); kAbandoned after "infinite loop 1-2...": the test ends.
PhaseEnd kick_phase(State& st, Out& out);

// The kick copy: islot of pieces 1..npuz, rows 1..npl of nz and the
// nx * ny cells of the working board.
void take_kick_copy(State& st);
void restore_kick_copy(State& st);

// Judges a kick that did not reach ntotal (one draw r): it stays when
// nscore did not fall below nscore0, or when r <= pworse and the loss is
// at most ntol; otherwise the kick copy is restored and nscore := nscore0.
bool end_of_kick(State& st);

}  // namespace vq
