// The single random generator (minimal standard generator), seeding from the
// time of day, and the CPU time used against the budget.
#pragma once

#include <cstdint>

#include "base/platform.h"
#include "base/state.h"

namespace vq {

// Advances st.iseed once; returns r with 0 < r <= 1 (single precision).
inline float random_draw(State& st) {
  int64_t next = (16807LL * st.iseed) % 2147483647LL;
  st.iseed = static_cast<int32_t>(next);
  return static_cast<float>(static_cast<double>(st.iseed) * (1.0 / 2147483647.0));
}

// A random index into n entries: min(n, floor(n * r) + 1), one draw.
inline int random_index(State& st, int n) {
  double r = random_draw(st);
  int k = static_cast<int>(static_cast<double>(n) * r) + 1;
  return k > n ? n : k;
}

// iseed := 2 * (seconds since midnight) + 1.
inline void seed_from_clock(State& st, const LocalTime& t) {
  st.iseed = 2 * (t.hour * 3600 + t.minute * 60 + t.second) + 1;
}

// Process CPU seconds since start-up, single precision.
inline float cpu_used(State& st, Platform& pf) { return static_cast<float>(pf.cpu_seconds()) - st.cpu0; }

}  // namespace vq
