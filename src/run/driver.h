// The program: start-up and the test loop.
#pragma once

#include "base/run_control.h"
#include "base/state.h"
#include "report/listing.h"

namespace vq {

// What a run takes besides its platform; the defaults give the plain run.
struct RunSettings {
  int32_t seed = 0;                // first seed of the generator; 0 = from the time of day
  RunControl* control = nullptr;   // checked in the test loop and the phases
};

// Runs the whole program in the platform's working directory, checked by
// `control` when not null; returns the exit status.
int run_program(Platform& pf, RunControl* control = nullptr);
// The same on a given (zeroed) state record.
int run_program(Platform& pf, State& st, const RunSettings& rs = {});

}  // namespace vq
