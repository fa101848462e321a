#include "board/edge_count.h"

#include "base/board_sides.h"

namespace vq {

void edge_count(int32_t& matched, int32_t& mismatched, const Board& b, int nx, int ny) {
  // The count of base/board_sides.h on the 1-based board record: cells and
  // sides one more than there.
  const SideCount s = count_sides(
      nx, ny, [&](int col, int row) { return b.nboard[col + 1][row + 1] != 0; },
      [&](int col, int row, int k) { return side_figure(b, col + 1, row + 1, k + 1); }, false);
  // each shared side counts twice before the halving
  matched = (matched + 2 * s.matched) / 2;
  mismatched = (mismatched + 2 * s.mismatched) / 2;
}

}  // namespace vq
