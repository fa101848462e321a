#include "search/backtrack.h"

namespace vq {

void backtrack(State& st) {
  const int n = st.npr;
  if (n < 1 || n > kRows) {  // outside the counter tables: restart from level 1
    st.npr = 1;
    return;
  }
  st.nfail[n] += 1;
  if (st.nfail[n] == 1) st.nback[n] += st.cfg.nbi;
  if (st.nfail[n] > st.cfg.ncou) st.nback[n] += 1;
  int to = n - st.nback[n];
  if (to < 1) to = 1;
  for (int k = to; k <= n - 1; ++k) st.nback[k] = 0;
  st.npr = to;
}

}  // namespace vq
