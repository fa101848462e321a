// The end of the placement phase on hand-built best boards.
#include <gtest/gtest.h>

#include "phases/later.h"
#include "support/solved_board.h"
#include "support/state_fixture.h"

namespace vq {
namespace {

using testing::board_text;
using testing::make_solved;

struct AfterPlacementTest : testing::StateFixture {
  // the solved board as the best board of the placement phase; the working
  // board holds something else
  void solved_best(int n) {
    make_solved(st, n, n);
    st.best = st.work;
    for (int x = 1; x <= n; ++x)
      for (int y = 1; y <= n; ++y) st.work.nboard[x][y] = 0;
    st.work.npl = 0;
    st.nbest = 2 * n * n - 2 * n;
    st.xmbest = 1234.0f;
    st.iend = kMoveLimit;
    st.ntest = 5;
  }
};

TEST_F(AfterPlacementTest, CompleteBoardWithoutMismatchGoesStraightToTheFinalResult) {
  for (int iverb : {1, 0}) {
    solved_best(3);
    st.cfg.iverb = iverb;
    st.iseed = 77;
    pf.console.clear();
    EXPECT_EQ(after_placement(st, out), TestEnd::kSolved);
    EXPECT_EQ(st.iseed, 77);  // nothing drawn
    EXPECT_EQ(board_text(st, st.work), board_text(st, st.best));
    EXPECT_EQ(pf.console.substr(0, pf.console.find('\n')),
              " edges,pieces,etc...  12   9            5         1234.   3");
  }
  // with iverb 0 the summary line is followed directly by the final result
  const std::string& l = pf.listing();
  size_t second = l.find(" edges,pieces,etc...", 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(l.substr(second, 100).find("\n   edges,...  "), 59u);
}

// One inner piece missing: the completion puts it back with a random
// rotation, the annealing (rotations only) turns it right, the kicks find
// nothing to do, and the final result declares the board solved.
TEST_F(AfterPlacementTest, MissingPieceIsCompletedAndTurnedRight) {
  solved_best(3);
  Board& b = st.best;
  int p = b.nboard[2][2];
  b.nboard[2][2] = 0;
  // close the gap in the slots
  int s = b.islot[p];
  for (int q = s; q < b.npl; ++q) {
    b.ixs[q] = b.ixs[q + 1];
    b.iys[q] = b.iys[q + 1];
    for (int k = 1; k <= 4; ++k) b.nz[q][k] = b.nz[q + 1][k];
    b.islot[b.nboard[b.ixs[q]][b.iys[q]]] = q;
  }
  --b.npl;
  st.nbest = 8;
  st.cfg.pperm = 0.0f;
  st.cfg.ncalc = 0;
  st.iseed = 4242;
  EXPECT_EQ(after_placement(st, out), TestEnd::kSolved);
  EXPECT_EQ(st.nmov, 1);
  EXPECT_EQ(st.lmov[1], p);
  EXPECT_EQ(st.nlbest, 12);
  EXPECT_EQ(st.maxedg, 12);
  EXPECT_EQ(st.best.nboard[2][2], p);
  const std::string& c = pf.console;
  EXPECT_NE(c.find(" edges,pieces,etc...   8   8            5         1234.   3\n"), std::string::npos);
  // the annealing's closing line, then the final result's
  EXPECT_NE(c.find("   edges,...  12     5  \n   edges,...  12     5  \n  Max edges attained =   12/  12\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vq
