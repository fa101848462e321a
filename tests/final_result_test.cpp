#include <gtest/gtest.h>

#include "phases/final_result.h"
#include "support/solved_board.h"
#include "support/state_fixture.h"

namespace vq {
namespace {

using testing::count_edges;
using testing::make_solved;

struct FinalTest : testing::StateFixture {
  Board& b = st.best;
  // a solved board copied into the best board
  void solved_best(int nx, int ny) {
    make_solved(st, nx, ny);
    b = st.work;
  }
  int32_t* row(int x, int y) { return b.nz[b.islot[b.nboard[x][y]]]; }
  int occupied() {
    int n = 0;
    for (int x = 1; x <= st.cfg.nx; ++x)
      for (int y = 1; y <= st.cfg.ny; ++y) n += b.nboard[x][y] != 0;
    return n;
  }
};

TEST_F(FinalTest, RemovalVisitsInReferenceOrder) {
  // two inner pieces side by side: the one visited first goes
  solved_best(5, 5);
  row(2, 2)[3] = 99;
  remove_bad_pieces(b, 5, 5);
  EXPECT_EQ(b.nboard[2][2], 0);
  EXPECT_NE(b.nboard[2][3], 0);
  EXPECT_EQ(occupied(), 24);

  // inner cells go column by column: of (3,2) and (4,2), (3,2) comes first
  solved_best(5, 5);
  row(4, 2)[4] = 99;
  remove_bad_pieces(b, 5, 5);
  EXPECT_EQ(b.nboard[3][2], 0);
  EXPECT_NE(b.nboard[4][2], 0);

  // a corner that mismatches both neighbours goes; they stay
  solved_best(5, 5);
  row(1, 1)[2] = 98;
  row(1, 1)[3] = 97;
  remove_bad_pieces(b, 5, 5);
  EXPECT_EQ(b.nboard[1][1], 0);
  EXPECT_NE(b.nboard[2][1], 0);
  EXPECT_NE(b.nboard[1][2], 0);
  EXPECT_EQ(occupied(), 24);

  // an inner cell against a border cell: the inner cell is visited first
  solved_best(5, 5);
  row(1, 3)[2] = 96;
  remove_bad_pieces(b, 5, 5);
  EXPECT_EQ(b.nboard[2][3], 0);
  EXPECT_NE(b.nboard[1][3], 0);

  // the corners (nx,1) before (1,ny); the first column before the first row
  solved_best(5, 5);
  row(5, 1)[3] = 95;  // (5,1) against (5,2), a right-column cell
  row(1, 2)[1] = 94;  // (1,2) against (1,1): the corner comes first
  remove_bad_pieces(b, 5, 5);
  EXPECT_EQ(b.nboard[5][1], 0);
  EXPECT_NE(b.nboard[5][2], 0);
  EXPECT_EQ(b.nboard[1][1], 0);
  EXPECT_NE(b.nboard[1][2], 0);

  // the first column before the first row before the last column before
  // the last row: a piece at (2,1) against (3,1): (2,1) goes
  solved_best(5, 5);
  row(2, 1)[2] = 93;
  remove_bad_pieces(b, 5, 5);
  EXPECT_EQ(b.nboard[2][1], 0);
  EXPECT_NE(b.nboard[3][1], 0);
}

TEST_F(FinalTest, NoMismatchLeftAfterRemoval) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    make_solved(st, 6, 5, seed, 2);
    b = st.work;
    // scramble: turn some rows
    for (int s = 1; s <= b.npl; ++s)
      if ((s * seed) % 3 == 0) {
        int32_t t = b.nz[s][1];
        b.nz[s][1] = b.nz[s][2];
        b.nz[s][2] = b.nz[s][3];
        b.nz[s][3] = b.nz[s][4];
        b.nz[s][4] = t;
      }
    Board before = b;
    remove_bad_pieces(b, 6, 5);
    int32_t m, bad;
    count_edges(st, b, m, bad);
    EXPECT_EQ(bad, 0) << seed;
    // only cells change: slots, rows and the piece count stay
    EXPECT_EQ(b.npl, before.npl);
    for (int p = 1; p <= 30; ++p) EXPECT_EQ(b.islot[p], before.islot[p]);
    for (int s = 1; s <= 30; ++s)
      for (int k = 1; k <= 4; ++k) EXPECT_EQ(b.nz[s][k], before.nz[s][k]);
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 5; ++y)
        if (b.nboard[x][y] != 0) {
          EXPECT_EQ(b.nboard[x][y], before.nboard[x][y]);
        }
  }
}

TEST_F(FinalTest, SolvedBoardListsLabelsAndStops) {
  solved_best(3, 3);
  for (int p = 1; p <= 9; ++p) st.nlab[p] = 100 + p;
  st.nlbest = 12;
  st.ntest = 4;
  st.maxedg = 12;
  st.ntotal = 12;
  EXPECT_EQ(final_result(st, out), TestEnd::kSolved);
  std::string want =
      "   edges,...  12     4  \n"
      "           12          12\n"
      "\n\n"
      " " + std::string(79, '=') + "\n"
      "        FINAL LIST OF POSITIONS :\n"
      " " + std::string(79, '=') + "\n"
      "\n\n"
      "\n\n"
      "  Total number of placed pieces :           9\n"
      "\n"
      "  Table with all pieces :\n"
      "\n"
      "         1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16\n"
      "\n"
      "   1   101 105 102\n"
      "   2   106 109 107\n"
      "   3   103 108 104\n"
      "\n"
      "   Shared edges :          12\n"
      "   Bad edges    :           0\n"
      "\n";
  EXPECT_EQ(pf.listing(), want);
  EXPECT_EQ(pf.console, "   edges,...  12     4  \n  Max edges attained =   12/  12\n");
}

TEST_F(FinalTest, MismatchRemovesBadPiecesAndListsTheRest) {
  solved_best(3, 3);
  row(2, 2)[3] = 99;  // (2,2) against (2,3)
  st.nlbest = 11;
  st.ntest = 2;
  st.maxedg = 11;
  st.ntotal = 12;
  EXPECT_EQ(final_result(st, out), TestEnd::kNext);
  EXPECT_EQ(occupied(), 8);
  EXPECT_EQ(b.npl, 9);  // the piece count stays
  const std::string& l = pf.listing();
  std::string tail =
      "   Shared edges :          11\n"
      "   Bad edges    :           1\n"
      "\n"
      "\n"
      "   Now, bad pieces are removed\n"
      "\n\n"
      "  Total number of well placed pieces :           8\n"
      "\n"
      "  Table with only the well placed pieces :\n"
      "\n"
      "         1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16\n"
      "\n"
      "   1     1   5   2\n"
      "   2     6   0   7\n"
      "   3     3   8   4\n"
      "\n\n"
      " " + std::string(53, '=') + "\n"
      "\n"
      "                       Next attempt\n"
      "\n\n\n\n";
  ASSERT_GE(l.size(), tail.size());
  EXPECT_EQ(l.substr(l.size() - tail.size()), tail);
}

// A best board without mismatch but with an empty cell is not a solution.
TEST_F(FinalTest, IncompleteBoardWithoutMismatchIsNotSolved) {
  solved_best(4, 4);
  b.nboard[3][3] = 0;
  EXPECT_EQ(final_result(st, out), TestEnd::kNext);
  EXPECT_EQ(occupied(), 15);
  EXPECT_NE(pf.listing().find("  Total number of well placed pieces :          15\n"), std::string::npos);
  EXPECT_NE(pf.listing().find("                       Next attempt"), std::string::npos);
  // an empty board likewise
  for (int x = 1; x <= 4; ++x)
    for (int y = 1; y <= 4; ++y) b.nboard[x][y] = 0;
  b.npl = 0;
  EXPECT_EQ(final_result(st, out), TestEnd::kNext);
  EXPECT_EQ(occupied(), 0);
  EXPECT_NE(pf.listing().find("  Total number of well placed pieces :           0\n"), std::string::npos);
}

}  // namespace
}  // namespace vq
