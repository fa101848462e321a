// Preparation of each test.
#pragma once

#include "base/state.h"

namespace vq {

// Per-test reset of the search state, done with the test count.
void test_reset(State& st);
// Copy of the fixed board, random corner, working class lists.
void test_setup(State& st);

}  // namespace vq
