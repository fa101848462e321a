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

void cell_edge_count(int x, int y, int32_t& matched, int32_t& mismatched, const Board& b, int nx, int ny) {
  int p = b.nboard[x][y];
  if (p == 0) return;
  const int32_t* a = b.nz[b.islot[p]];
  auto cmp = [&](int xn, int yn, int k, int kn) {
    if (b.nboard[xn][yn] == 0) return;
    if (a[k] == side_figure(b, xn, yn, kn)) ++matched; else ++mismatched;
  };
  if (y > 1) cmp(x, y - 1, 1, 3);
  if (x < nx) cmp(x + 1, y, 2, 4);
  if (y < ny) cmp(x, y + 1, 3, 1);
  if (x > 1) cmp(x - 1, y, 4, 2);
}

}  // namespace vq
