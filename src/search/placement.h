// The placement phase of a test: pass start, cell constraints, placement
// passes, look-ahead and backtracking.
#pragma once

#include "base/state.h"
#include "report/listing.h"

namespace vq {

// Runs the placement search of the current test from the state left by the
// test set-up (level 0, backtracking counters cleared) until the phase
// ends; st.iend tells why.
void placement_phase(State& st, Out& out);

}  // namespace vq
