// The generator state after n draws from `seed`, worked out apart from the
// program's own generator.
#pragma once

#include <cstdint>

namespace vq::testing {

inline int32_t seed_after(int32_t seed, int n) {
  int64_t v = seed;
  for (int i = 0; i < n; ++i) v = (16807LL * v) % 2147483647LL;
  return static_cast<int32_t>(v);
}

}  // namespace vq::testing
