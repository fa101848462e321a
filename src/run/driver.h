// The program: start-up and the test loop.
#pragma once

#include "base/state.h"
#include "report/listing.h"

namespace vq {

// Runs the whole program in the platform's working directory; returns the
// exit status.
int run_program(Platform& pf);
// The same on a given (zeroed) state record.
int run_program(Platform& pf, State& st);

}  // namespace vq
