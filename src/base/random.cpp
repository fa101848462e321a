#include "base/random.h"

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
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      if (index_of_state(static_cast<int32_t>(mid), n) > k) hi = mid; else lo = mid + 1;
    }
    t.first[k] = lo;
  }
  t.first[n] = UINT32_MAX;
}

}  // namespace vq
