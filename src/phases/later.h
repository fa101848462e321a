// The later phases of a test: completion, annealing, kicks, final result.
#pragma once

#include "base/state.h"
#include "phases/phase_end.h"
#include "report/listing.h"

namespace vq {

// End of the placement phase for a best board of at least limref pieces:
// summary line, copy of the best board, then completion, annealing, kicks
// and the final result.
TestEnd after_placement(State& st, Out& out);

// Direct entry for ncalc >= 1: completion of the board left by the set-up,
// then kicks and the final result.
TestEnd direct_phases(State& st, Out& out);

}  // namespace vq
