#include "board/edge_count.h"

namespace vq {

void edge_count(int32_t& matched, int32_t& mismatched, const Board& b, int nx, int ny) {
  int32_t m = 0, bad = 0;
  for (int x = 1; x <= nx; ++x) {
    for (int y = 1; y <= ny; ++y) {
      int p = b.nboard[x][y];
      if (p == 0) continue;
      const int32_t* a = b.nz[b.islot[p]];
      if (x < nx && b.nboard[x + 1][y] != 0) {
        if (a[2] == side_figure(b, x + 1, y, 4)) ++m; else ++bad;
      }
      if (y < ny && b.nboard[x][y + 1] != 0) {
        if (a[3] == side_figure(b, x, y + 1, 1)) ++m; else ++bad;
      }
    }
  }
  // each shared side counts twice before the halving
  matched = (matched + 2 * m) / 2;
  mismatched = (mismatched + 2 * bad) / 2;
}

}  // namespace vq
