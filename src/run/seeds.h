// The seed list of the run: one seed per test, never the seed of an
// earlier test.
#pragma once

#include "base/random.h"
#include "base/state.h"
#include "report/listing.h"

namespace vq {

// Records the seed of test st.ntest and replaces it while it repeats the
// seed of an earlier test, scanning the earlier tests in ascending order.
void seed_bookkeeping(State& st, Out& out);

}  // namespace vq
