/*
 * Builds the thresholds that turn a generator state into an index, and takes draws eight at a time
 * where only their count matters. The table is filled in two passes: bisection finds the
 * thresholds, then one sweep over the buckets records the index of each bucket's first state.
 * Without AVX2 and popcnt no runs are taken, and the caller's own loop does the counting.
 */
#include "phases/partner_search.h"

#include <cassert>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELQUOR_HAVE_AVX2_PATH 1
#endif

namespace vq {

void build_index_table(IndexTable& t, int n) {
  if (n < 1) n = 1;
  if (n > kRows) n = kRows;
  if (t.n == n) return;
  t.n = n;
  for (int k = 1; k < n; ++k) {
    // first state s with index_of_state(s, n) > k, in [lo, hi]
    uint32_t lo = k > 1 ? t.first[k - 1] : 0u, hi = static_cast<uint32_t>(INT32_MAX);
    if (index_of_state(INT32_MAX, n) <= k) {
      t.first[k] = hi + 1u;  // no state reaches past k (does not happen for k < n)
      continue;
    }
    // Thresholds do not decrease with k, so the bisection can start at the previous one.
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      if (index_of_state(static_cast<int32_t>(mid), n) > k) hi = mid; else lo = mid + 1;
    }
    t.first[k] = lo;
  }
  // States stay below 2^31, so this sentinel stops the sweep below at k = n and adds nothing in
  // index().
  t.first[n] = UINT32_MAX;
  int k = 1;
  for (uint32_t bucket = 0; bucket < IndexTable::kBuckets; ++bucket) {
    const uint32_t u = bucket << IndexTable::kBucketShift;
    while (u >= t.first[k]) ++k;
    t.start[bucket] = static_cast<uint16_t>(k);
    // one threshold at most in the bucket
    assert(k + 1 > n || t.first[k + 1] > u + ((1u << IndexTable::kBucketShift) - 1u));
  }
}

#ifdef VELQUOR_HAVE_AVX2_PATH
namespace {

// Four states at a time, one per 64-bit lane: (a * s) mod (2^31 - 1).
__attribute__((target("avx2"))) inline __m256i mul_mod4(__m256i s, __m256i a) {
  const __m256i m = _mm256_set1_epi64x(kModulus);
  const __m256i p = _mm256_mul_epu32(s, a);
  // The two folded halves sum to less than 2^32, so one subtraction reduces them.
  __m256i r = _mm256_add_epi64(_mm256_and_si256(p, m), _mm256_srli_epi64(p, 31));
  return _mm256_sub_epi64(r, _mm256_and_si256(_mm256_cmpgt_epi64(r, _mm256_set1_epi64x(kModulus - 1)), m));
}

// Lanes whose state is counted, as four bits.
__attribute__((target("avx2"))) inline int counted4(__m256i s, __m256i lo, __m256i width, __m256i flip) {
  const __m256i t = _mm256_sub_epi64(s, lo);
  // Lanes are signed, so states below lo need their own test: with lo 100 and width 50, state 90
  // gives -10, which is less than 50 yet outside.
  const __m256i in = _mm256_andnot_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), t), _mm256_cmpgt_epi64(width, t));
  return _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_xor_si256(in, flip)));
}

__attribute__((target("avx2,popcnt"))) int take_runs_avx2(int32_t& s, uint32_t lo, uint32_t width, bool outside,
                                                          int& draw_room, int& count_room, int& counted) {
  alignas(32) int64_t first[8];
  for (int j = 0; j < 8; ++j) first[j] = mul_mod(kJump[j + 1], s);
  __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(first));
  __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 4));
  const __m256i jump8 = _mm256_set1_epi64x(kJump[8]);
  const __m256i vlo = _mm256_set1_epi64x(lo), vwidth = _mm256_set1_epi64x(width);
  const __m256i flip = _mm256_set1_epi64x(outside ? -1 : 0);
  int taken = 0;
  __m256i last = b;
  // At least one draw is left for the caller to end on: a room of 17 takes two runs and leaves 1,
  // a room of 16 takes one and leaves 8.
  while (draw_room > 8) {
    const int total = __builtin_popcount(static_cast<unsigned>(counted4(a, vlo, vwidth, flip))) +
                      __builtin_popcount(static_cast<unsigned>(counted4(b, vlo, vwidth, flip)));
    // Leaves before any update, so the caller can judge this run draw by draw from s.
    if (total > count_room) break;
    draw_room -= 8;
    count_room -= total;
    counted += total;
    taken += 8;
    last = b;
    a = mul_mod4(a, jump8);
    b = mul_mod4(b, jump8);
  }
  // By now a and b are one run ahead; the top lane of last is the eighth draw of the last run
  // taken.
  if (taken > 0) s = static_cast<int32_t>(_mm256_extract_epi64(last, 3));
  return taken;
}

}  // namespace
#endif

bool takes_counted_runs() {
#ifdef VELQUOR_HAVE_AVX2_PATH
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

int take_counted_runs(int32_t& s, uint32_t lo, uint32_t width, bool outside, int& draw_room, int& count_room,
                      int& counted) {
#ifdef VELQUOR_HAVE_AVX2_PATH
  if (takes_counted_runs()) return take_runs_avx2(s, lo, width, outside, draw_room, count_room, counted);
#endif
  (void)s, (void)lo, (void)width, (void)outside, (void)draw_room, (void)count_room, (void)counted;
  return 0;
}

}  // namespace vq
