/*
 * Counts or lists a working class by first masking out the pieces already taken off its master
 * list.
 */
#include "board/board.h"

namespace vq {

int class_count(const State& st, int ic) {
  PieceSet s;
  class_set(st, ic, s);
  return set_count(s);
}

std::vector<int> class_members(const State& st, int ic) {
  PieceSet s;
  class_set(st, ic, s);
  std::vector<int> m;
  for_each_member(s, [&](int p) { m.push_back(p); });
  return m;
}

}  // namespace vq
