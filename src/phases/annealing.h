// The annealing phase: single moves of the pieces added by the completion,
// worse boards accepted with a probability that falls to zero.
#pragma once

#include "base/state.h"
#include "phases/phase_end.h"
#include "report/listing.h"

namespace vq {

// Runs the phase on the completed working board (nscore = its matched
// sides). kAbandoned after "infinite loop 1-1...": the test ends. A
// positive `cut` ends the phase after that many moves at the latest (for
// benchmarks; the move limit and pworse keep their values).
PhaseEnd annealing_phase(State& st, Out& out, double cut = 0.0);

}  // namespace vq
