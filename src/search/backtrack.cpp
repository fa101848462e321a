#include "search/backtrack.h"

#include <algorithm>
#include <cstdint>

namespace vq {

void backtrack(State& st) {
  const int n = st.npr;
  if (n < 1 || n > kRows) {  // outside the counter tables: restart from level 1
    st.npr = 1;
    return;
  }
  st.nfail[n] += 1;
  // 64-bit sums, held within 32 bits, so that no value of nbi overflows.
  int64_t jump = st.nback[n];
  if (st.nfail[n] == 1) jump += st.cfg.nbi;
  if (st.nfail[n] > st.cfg.ncou) jump += 1;
  st.nback[n] = static_cast<int32_t>(std::clamp<int64_t>(jump, INT32_MIN, INT32_MAX));
  const int64_t to = std::clamp<int64_t>(int64_t{n} - st.nback[n], 1, INT32_MAX);
  for (int64_t k = to; k <= n - 1; ++k) st.nback[k] = 0;
  st.npr = static_cast<int32_t>(to);
}

}  // namespace vq
