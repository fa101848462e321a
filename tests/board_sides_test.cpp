// The one count of a board's sides (base/board_sides.h) against a plain
// twin: every cell asks each of its four neighbours, each shared side is
// seen twice and halved, and a side without a neighbour is a border side.
// Random boards of every size class, with empty cells and figures 0..3 so
// that matches, mismatches and border faults all occur.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/board_sides.h"

namespace vq {
namespace {

struct TestBoard {
  int nx, ny;
  std::vector<int> piece;  // -1 empty
  std::vector<std::array<int, 4>> sides;
  std::vector<int> rot;
  bool occupied(int col, int row) const { return piece[static_cast<size_t>(row * nx + col)] >= 0; }
  int figure(int col, int row, int k) const {
    const size_t i = static_cast<size_t>(row * nx + col);
    return shown(sides[static_cast<size_t>(piece[i])], rot[i], k);
  }
};

TestBoard random_board(int nx, int ny, uint32_t seed) {
  TestBoard b{nx, ny, {}, {}, {}};
  uint32_t x = seed;
  auto next = [&](uint32_t n) {
    x = x * 1664525u + 1013904223u;
    return (x >> 16) % n;
  };
  for (int i = 0; i < nx * ny; ++i) {
    b.sides.push_back({static_cast<int>(next(4)), static_cast<int>(next(4)), static_cast<int>(next(4)),
                       static_cast<int>(next(4))});
    b.piece.push_back(next(5) == 0 ? -1 : i);
    b.rot.push_back(static_cast<int>(next(4)));
  }
  return b;
}

TEST(BoardSides, CountEqualsThePlainCountOfEveryCell) {
  for (const auto& [nx, ny] : std::vector<std::array<int, 2>>{{2, 2}, {2, 5}, {5, 3}, {7, 7}, {16, 16}}) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      const TestBoard b = random_board(nx, ny, seed);
      int twice_matched = 0, twice_mismatched = 0, border = 0, empty = 0;
      for (int i = 0; i < nx * ny; ++i) {
        const int col = i % nx, row = i / nx;
        if (!b.occupied(col, row)) {
          ++empty;
          continue;
        }
        for (int k = 0; k < 4; ++k) {
          const int j = neighbour_cell(nx, ny, i, k);
          if (j < 0) {
            border += b.figure(col, row, k) != 0;
          } else if (b.occupied(j % nx, j / nx)) {
            const bool same = b.figure(col, row, k) == b.figure(j % nx, j / nx, side_across(k));
            (same ? twice_matched : twice_mismatched) += 1;
          }
        }
      }
      auto occ = [&](int c, int r) { return b.occupied(c, r); };
      auto fig = [&](int c, int r, int k) { return b.figure(c, r, k); };
      const SideCount s = count_sides(nx, ny, occ, fig);
      EXPECT_EQ(s.matched, twice_matched / 2) << nx << "x" << ny << " seed " << seed;
      EXPECT_EQ(s.mismatched, twice_mismatched / 2);
      EXPECT_EQ(s.border_faults, border);
      EXPECT_EQ(s.empty, empty);
      EXPECT_LE(s.matched + s.mismatched, shared_sides(nx, ny));
      int faults = 0;
      for_each_side_fault(nx, ny, occ, fig, [&](int, int, int, bool) { ++faults; });
      EXPECT_EQ(faults, s.mismatched + s.border_faults);
    }
  }
}

TEST(BoardSides, TurnNeighboursAndSharedSides) {
  const std::array<int, 4> p{1, 2, 3, 4};  // top, right, bottom, left
  EXPECT_EQ(shown(p, 0, 0), 1);
  EXPECT_EQ(shown(p, 1, 0), 4);  // a quarter turn clockwise brings the left side up
  EXPECT_EQ(shown(p, 3, 2), 4);
  EXPECT_EQ(shared_sides(16, 16), 480);
  EXPECT_EQ(shared_sides(2, 3), 7);
  EXPECT_EQ(neighbour_cell(3, 2, 0, 0), -1);
  EXPECT_EQ(neighbour_cell(3, 2, 0, 1), 1);
  EXPECT_EQ(neighbour_cell(3, 2, 2, 1), -1);
  EXPECT_EQ(neighbour_cell(3, 2, 2, 2), 5);
  EXPECT_EQ(neighbour_cell(3, 2, 3, 3), -1);
}

}  // namespace
}  // namespace vq
