#include "board/board.h"

namespace vq {

void remove_from_classes(State& st, int p, ClassRemoval* undo) {
  if (undo) undo->n = 0;
  if (p < 1 || p > kRows) return;
  const int32_t* pc = st.pclass[p];
  for (int k = 1; k <= pc[0]; ++k) {
    int ic = pc[k];
    int32_t* l = st.lwork[ic];
    int n = l[0];
    int j = 1;
    while (j <= n && l[j] != p) ++j;
    if (j > n) continue;
    for (int m = j; m < n; ++m) l[m] = l[m + 1];
    l[0] = n - 1;
    if (undo) {
      undo->cls[undo->n] = ic;
      undo->pos[undo->n] = j;
      ++undo->n;
    }
  }
}

void restore_to_classes(State& st, int p, const ClassRemoval& undo) {
  for (int k = undo.n - 1; k >= 0; --k) {
    int32_t* l = st.lwork[undo.cls[k]];
    int n = l[0];
    int j = undo.pos[k];
    for (int m = n; m >= j; --m) l[m + 1] = l[m];
    l[j] = p;
    l[0] = n + 1;
  }
}

void copy_classes(const Puzzle& pz, const ClassLists& from, ClassLists& to) {
  for (int ic = 0; ic < pz.nclass; ++ic) std::copy_n(from[ic], from[ic][0] + 1, to[ic]);
}

}  // namespace vq
