// The random generator of the puzzle tools: the minimal standard generator
// (state := 16807 * state mod (2^31 - 1)), with integer arithmetic only, so
// that a seed gives the same puzzle on every machine and library version.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/random.h"

namespace vq::tools {

class MinStd {
 public:
  // Any seed; it is brought into 1..2^31 - 2.
  explicit MinStd(uint64_t seed) {
    state_ = static_cast<int32_t>(seed % 2147483646ULL) + 1;
  }
  // The next state, 1..2^31 - 2.
  int64_t next() {
    state_ = next_seed(state_);
    return state_;
  }
  // A value 0..n-1 (n >= 1): the next state scaled down.
  int below(int n) { return static_cast<int>((next() - 1) * static_cast<int64_t>(n) / 2147483646); }

 private:
  int32_t state_;
};

// Shuffles v in place, drawing from the last entry down (Fisher-Yates).
template <class T>
void shuffle(std::vector<T>& v, MinStd& rng) {
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[rng.below(i + 1)]);
}

}  // namespace vq::tools
