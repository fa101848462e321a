// One test of the run: the set-up, the placement phase or the direct path,
// the later phases and the final result. The driver's test loop, the
// benchmarks, `velquor bench` and the fuzz targets all run tests through
// here.
#pragma once

#include "base/state.h"
#include "phases/later.h"
#include "report/listing.h"

namespace vq {

// The per-test reset and the count of the new test (st.ntest + 1); the test
// loop checks the test limit, the seed and the budget between this and
// run_test.
void begin_test(State& st);

// The test from its set-up to its end: kSolved when its final result is a
// solution. Adds the work and time of each phase to st.tally.
TestEnd run_test(State& st, Out& out);

}  // namespace vq
