#include <gtest/gtest.h>

#include <vector>

#include "base/random.h"
#include "phases/completion.h"
#include "support/solved_board.h"
#include "support/state_fixture.h"

namespace vq {
namespace {

using testing::make_solved;
using testing::seed_after;

// A solved board from which the cells in `empty` are taken off (the slots
// are rebuilt in row order without them); the pieces that were there keep
// their file orientation as on the solved board, possibly turned by `turn`.
struct CompletionTest : testing::StateFixture {
  Board& b = st.work;

  void empty_cells(std::initializer_list<std::pair<int, int>> cells) {
    for (auto [x, y] : cells) b.nboard[x][y] = 0;
    Board copy = b;
    b.npl = 0;
    for (int y = 1; y <= st.cfg.ny; ++y)
      for (int x = 1; x <= st.cfg.nx; ++x) {
        int p = copy.nboard[x][y];
        if (p == 0) continue;
        int s = ++b.npl;
        b.islot[p] = s;
        b.ixs[s] = x;
        b.iys[s] = y;
        for (int k = 1; k <= 4; ++k) b.nz[s][k] = copy.nz[copy.islot[p]][k];
      }
  }
  // turns the file orientation of piece p by r
  void turn_piece(int p, int r) {
    int32_t row[5];
    for (int k = 1; k <= 4; ++k) row[k] = st.nzp[p][k];
    for (int k = 1; k <= 4; ++k) st.nzp[p][k] = row[((k - 1 - r + 8) & 3) + 1];
  }
  const int32_t* row_at(int x, int y) { return b.nz[b.islot[b.nboard[x][y]]]; }
};

TEST_F(CompletionTest, CellOrderAndDrawCount) {
  make_solved(st, 5, 5);
  empty_cells({{3, 3}, {2, 4}, {1, 3}, {3, 1}, {5, 5}, {5, 2}, {4, 5}});
  st.iseed = 4711;
  complete_board(st, out);
  // corners, then top row, left column, right column, bottom row, then the
  // inner cells column by column
  const int want[][2] = {{5, 5}, {3, 1}, {1, 3}, {5, 2}, {4, 5}, {2, 4}, {3, 3}};
  ASSERT_EQ(st.nmov, 7);
  EXPECT_EQ(b.npl, 25);
  for (int i = 0; i < 7; ++i) {
    int s = b.islot[st.lmov[i + 1]];
    EXPECT_EQ(b.ixs[s], want[i][0]) << i;
    EXPECT_EQ(b.iys[s], want[i][1]) << i;
    EXPECT_EQ(s, 18 + i + 1);
  }
  // one draw per corner or border cell, two per inner cell
  EXPECT_EQ(st.iseed, seed_after(4711, 5 + 2 * 2));
  // every piece on the board, on one cell each
  std::vector<int> cells_of(26, 0);
  for (int x = 1; x <= 5; ++x)
    for (int y = 1; y <= 5; ++y) ++cells_of[static_cast<size_t>(b.nboard[x][y])];
  EXPECT_EQ(cells_of[0], 0);
  for (int p = 1; p <= 25; ++p) EXPECT_EQ(cells_of[static_cast<size_t>(p)], 1) << p;
  EXPECT_EQ(st.ntotal, 2 * 25 - 5 - 5);
  int32_t m, bad;
  testing::count_edges(st, b, m, bad);
  EXPECT_EQ(st.nscore, m);
  EXPECT_EQ(st.nbad, bad);
  // corner and border pieces land on cells of their kind
  EXPECT_LE(b.nboard[5][5], 4);
  for (auto [x, y] : {std::pair{3, 1}, {1, 3}, {5, 2}, {4, 5}}) {
    EXPECT_GE(b.nboard[x][y], 5);
    EXPECT_LE(b.nboard[x][y], st.cfg.nbord);
  }
  // iverb 0: nothing written
  EXPECT_EQ(pf.listing(), "");
}

// Corner pieces are turned so that their border pair faces the edge; the
// border pieces so that their first border side does.
TEST_F(CompletionTest, EdgePiecesFaceTheEdge) {
  for (int r = 0; r < 4; ++r) {
    make_solved(st, 4, 4);
    for (int p = 1; p <= st.cfg.nbord; ++p) turn_piece(p, r);
    empty_cells({{1, 1}, {4, 1}, {1, 4}, {4, 4}, {2, 1}, {1, 3}, {4, 2}, {3, 4}});
    st.iseed = 99 + r;
    complete_board(st, out);
    EXPECT_EQ(row_at(1, 1)[4], 0);
    EXPECT_EQ(row_at(1, 1)[1], 0);
    EXPECT_EQ(row_at(4, 1)[1], 0);
    EXPECT_EQ(row_at(4, 1)[2], 0);
    EXPECT_EQ(row_at(4, 4)[2], 0);
    EXPECT_EQ(row_at(4, 4)[3], 0);
    EXPECT_EQ(row_at(1, 4)[3], 0);
    EXPECT_EQ(row_at(1, 4)[4], 0);
    EXPECT_EQ(row_at(2, 1)[1], 0);
    EXPECT_EQ(row_at(1, 3)[4], 0);
    EXPECT_EQ(row_at(4, 2)[2], 0);
    EXPECT_EQ(row_at(3, 4)[3], 0);
  }
}

TEST_F(CompletionTest, BorderPieceWithBorderSideThreeIsTurnedByTwoInTheTopRow) {
  make_solved(st, 4, 3);
  // nbord = 10: border pieces 5..10; only one free, so it must be drawn
  empty_cells({{2, 1}});
  int p = 5;  // the piece of (2,1) in the solved board
  ASSERT_EQ(st.nzp[p][1], 0);
  turn_piece(p, 2);  // its border side is now side 3
  ASSERT_EQ(st.nzp[p][3], 0);
  st.iseed = 5;
  complete_board(st, out);
  EXPECT_EQ(b.nboard[2][1], p);
  EXPECT_EQ(st.irot, 2);
  EXPECT_EQ(st.nbad, 0);
}

// A corner piece without two adjacent border sides, or an inner piece in a
// border cell, keeps the last rotation used.
TEST_F(CompletionTest, NoBorderSideKeepsTheLastRotation) {
  make_solved(st, 4, 4);
  empty_cells({{4, 4}});
  int p = 4;  // the (4,4) corner
  st.nzp[p][2] = 7;                     // no border pair any more
  st.irot = 3;
  st.iseed = 5;
  complete_board(st, out);
  EXPECT_EQ(b.nboard[4][4], 4);
  EXPECT_EQ(st.irot, 3);
  EXPECT_EQ(row_at(4, 4)[1], st.nzp[4][2]);  // turned by 3
}

// An empty corner with no free corner piece takes any free piece with
// one draw, turned by the corner's own rule.
TEST_F(CompletionTest, CornerWithoutFreeCornerTakesAnyFreePiece) {
  make_solved(st, 4, 4);
  empty_cells({{4, 4}, {2, 2}});
  // put inner piece of (2,2) aside and let corner 4 stand at (2,2) instead
  int inner = 0;
  for (int p = 1; p <= 16; ++p) {
    bool on = false;
    for (int x = 1; x <= 4; ++x)
      for (int y = 1; y <= 4; ++y) on = on || b.nboard[x][y] == p;
    if (!on && p > 4) inner = p;
  }
  ASSERT_GT(inner, 12);
  int s = ++b.npl;
  b.nboard[2][2] = 4;
  b.islot[4] = s;
  b.ixs[s] = 2;
  b.iys[s] = 2;
  rotate_into_slot(st, b, 4, s, 0);
  st.iseed = 1;
  st.irot = 1;
  complete_board(st, out);
  EXPECT_EQ(b.nboard[4][4], inner);
  EXPECT_EQ(st.nmov, 1);
  EXPECT_EQ(st.iseed, seed_after(1, 1));
  EXPECT_EQ(st.irot, 1);  // an inner piece has no border pair
}

TEST_F(CompletionTest, FullBoardAddsNothingAndReportsWithVerbosity) {
  make_solved(st, 4, 4);
  st.cfg.iverb = 1;
  st.iseed = 3;
  complete_board(st, out);
  EXPECT_EQ(st.nmov, 0);
  EXPECT_EQ(st.iseed, 3);
  EXPECT_EQ(st.nscore, 24);
  EXPECT_EQ(st.ntotal, 24);
  EXPECT_NE(pf.listing().find("  Total number of placed pieces :          16"), std::string::npos);
  EXPECT_NE(pf.listing().find("   Bad edges    :           0"), std::string::npos);
}

}  // namespace
}  // namespace vq
