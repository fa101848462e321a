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

// Fills the table for lists of n entries (nothing to do when it holds n).
void build_index_table(IndexTable& t, int n);

// Multipliers that advance the generator by 1..8 steps at once: state
// after j steps = (kJump[j] * s) mod (2^31 - 1), kJump[j] = 16807^j mod (2^31 - 1).
inline constexpr uint32_t kJump[9] = {1u,          16807u,      282475249u, 1622650073u, 984943658u,
                                      1144108930u, 470211272u, 101027544u, 1457850878u};

// (a * s) mod (2^31 - 1) for a and s below 2^31.
inline int32_t mul_mod(uint32_t a, int32_t s) {
  const uint64_t p = static_cast<uint64_t>(a) * static_cast<uint32_t>(s);
  const uint64_t r = (p & 0x7fffffffu) + (p >> 31);
  return static_cast<int32_t>(r >= static_cast<uint64_t>(kModulus) ? r - kModulus : r);
}

// Runs of eight draws at a time from state s, each counted when its state
// lies in [lo, lo + width) (outside it when `outside`): whole runs are
// taken while a run leaves more than eight of `draw_room` draws and no more
// counted ones than `count_room`; s, the rooms and `counted` follow the runs
// taken. Returns the number of draws taken (a multiple of eight). With the
// processor's 256-bit integer instructions when it has them, else none are
// taken here.
int take_counted_runs(int32_t& s, uint32_t lo, uint32_t width, bool outside, int& draw_room, int& count_room,
                      int& counted);

// The state n steps after s: (16807^n * s) mod (2^31 - 1), by squaring.
inline int32_t skip_ahead(int32_t s, int64_t n) {
  uint32_t a = 16807u;
  while (n > 0) {
    if (n & 1) s = mul_mod(a, s);
    a = static_cast<uint32_t>(mul_mod(a, static_cast<int32_t>(a)));
    n >>= 1;
  }
  return s;
}

// The seed of time of day t: 2 * (seconds since midnight) + 1.
inline int32_t clock_seed(const LocalTime& t) { return 2 * (t.hour * 3600 + t.minute * 60 + t.second) + 1; }

inline void seed_from_clock(State& st, const LocalTime& t) { st.iseed = clock_seed(t); }

// Process CPU seconds since start-up, single precision.
inline float cpu_used(State& st, Platform& pf) { return static_cast<float>(pf.cpu_seconds()) - st.cpu0; }

}  // namespace vq
