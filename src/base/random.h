// The single random generator (minimal standard generator), seeding from the
// time of day, and the CPU time used against the budget.
#pragma once

#include <cstdint>

#include "base/platform.h"
#include "base/state.h"

namespace vq {

inline constexpr int32_t kModulus = 2147483647;  // 2^31 - 1

// One step of the generator: (16807 * s) mod (2^31 - 1), exact for every s
// in 0..2^31 - 1. The product has at most 46 bits; since 2^31 = 1 modulo
// 2^31 - 1, its high part (above bit 31) is added to its low 31 bits, and
// the sum, below 2 * (2^31 - 1), is reduced once.
inline int32_t next_seed(int32_t s) {
  const uint64_t p = 16807u * static_cast<uint64_t>(static_cast<uint32_t>(s));
  const uint32_t r = static_cast<uint32_t>(p & 0x7fffffffu) + static_cast<uint32_t>(p >> 31);
  return static_cast<int32_t>(r >= static_cast<uint32_t>(kModulus) ? r - static_cast<uint32_t>(kModulus) : r);
}

// The value r of a draw that left the generator in state s: s times the
// double nearest to 1 / (2^31 - 1), rounded to single precision.
inline float draw_value(int32_t s) { return static_cast<float>(static_cast<double>(s) * (1.0 / 2147483647.0)); }

// The index into n entries of a draw that left state s: min(n, floor(n * r) + 1).
inline int index_of_state(int32_t s, int n) {
  int k = static_cast<int>(static_cast<double>(n) * static_cast<double>(draw_value(s))) + 1;
  return k > n ? n : k;
}

// Advances st.iseed once; returns r with 0 < r <= 1 (single precision).
inline float random_draw(State& st) {
  st.iseed = next_seed(st.iseed);
  return draw_value(st.iseed);
}

// A random index into n entries: min(n, floor(n * r) + 1), one draw.
inline int random_index(State& st, int n) {
  st.iseed = next_seed(st.iseed);
  return index_of_state(st.iseed, n);
}

// The seed of time of day t: 2 * (seconds since midnight) + 1.
inline int32_t clock_seed(const LocalTime& t) { return 2 * (t.hour * 3600 + t.minute * 60 + t.second) + 1; }

inline void seed_from_clock(State& st, const LocalTime& t) { st.iseed = clock_seed(t); }

// Process CPU seconds since start-up, single precision.
inline float cpu_used(State& st, Platform& pf) { return static_cast<float>(pf.cpu_seconds()) - st.cpu0; }

}  // namespace vq
