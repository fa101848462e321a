// The jump back after a failed placement pass.
#pragma once

#include "base/state.h"

namespace vq {

// Counts the failure of level npr and lowers npr by the jump of that level
// (nbi at its first failure, one more for every failure past ncou), never
// below 1. The levels jumped over get their jump cleared.
void backtrack(State& st);

}  // namespace vq
