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

}  // namespace vq
