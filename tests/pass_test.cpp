// The placement pass variants: candidates, the random draws they cost,
// rotation choice, rejection and give-up, scarce entries, score and best
// board.
#include <gtest/gtest.h>

#include <cstring>

#include "search/constraints.h"
#include "search/pass.h"
#include "support/search_fixture.h"

namespace vq {
namespace {

using testing::seed_after;
using testing::SearchFixture;
using Piece = std::array<int, 4>;

// A 5 x 5 puzzle: corners 1..4, border pieces 5..16, inner pieces 17..25.
// Piece 17 shows figure 7 on top, piece 18 figure 8 on its right; the pieces
// from 19 on are given by the test, the rest of the inner pieces show only 3.
std::vector<Piece> pieces_with(const std::vector<Piece>& from19) {
  std::vector<Piece> p(25, Piece{3, 3, 3, 3});
  for (int i = 0; i < 4; ++i) p[i] = {0, 1, 1, 0};
  for (int i = 4; i < 16; ++i) p[i] = {0, 1, 1, 1};
  p[16] = {7, 1, 1, 1};
  p[17] = {2, 8, 2, 2};
  for (size_t i = 0; i < from19.size(); ++i) p[18 + i] = from19[i];
  return p;
}

// Cell (3,3) below... above piece 17 at (3,4) (its top, figure 7, faces the
// cell); with `left` also piece 18 at (2,3), whose right side shows 8.
struct PassFixture : SearchFixture {
  PassFixture(const std::vector<Piece>& from19, bool left) : SearchFixture(5, 5, pieces_with(from19)) {
    put(17, 3, 4, 0);
    if (left) put(18, 2, 3, 0);
    st.moves = 5.0;
    for (int ic = 0; ic < st.nclass; ++ic) start[ic] = members(ic);
    start_npl = st.work.npl;
  }
  void run() {
    std::optional<CellToFill> c = collect_constraints(st, KnownSide{3, 4, 1, 7});
    ASSERT_TRUE(c);
    cell = *c;
    seed0 = st.iseed;
    rejected = dispatch_pass(st, out, cell);
  }
  int draws() const {
    for (int n = 0; n < 10; ++n)
      if (seed_after(seed0, n) == st.iseed) return n;
    return -1;
  }
  bool lists_as_at_start() const {
    for (int ic = 0; ic < st.nclass; ++ic)
      if (members(ic) != start[ic]) return false;
    return true;
  }
  std::vector<int> start[kClasses];
  CellToFill cell;  // the cell (3,3)
  int start_npl = 0;
  int32_t seed0 = 0;
  int rejected = 0;  // what the pass returned
};

// n pieces that fit (3,3) with 7 below and 8 to the left, each with its own
// figure on top, so that the cell above would be left without a piece.
std::vector<Piece> dead_makers(int n, int left_figure) {
  std::vector<Piece> v;
  for (int i = 0; i < n; ++i) v.push_back({10 + i, 3, 7, left_figure});
  return v;
}

TEST(PlacementPass, GiveUpAfterRejectionsWithKnownSides) {
  struct Case {
    int candidates, draws, rejected, iok;
  };
  // 2 candidates: one rejection, one more draw, then 1 rejected is not less
  // than 1 left. 5 candidates: three trials, the third rejection meets 3 >= 3
  // before another draw. A single candidate is placed without the look-ahead.
  const Case cases[] = {{1, 1, 0, 1}, {2, 2, 1, 0}, {3, 2, 2, 0}, {5, 3, 3, 0}};
  for (const Case& c : cases) {
    PassFixture f(dead_makers(c.candidates, 8), true);
    f.run();
    EXPECT_EQ(f.cell.ncon, 2);
    EXPECT_EQ(f.st.iok, c.iok) << c.candidates;
    EXPECT_EQ(f.draws(), c.draws) << c.candidates;
    EXPECT_EQ(f.rejected, c.rejected) << c.candidates;
    if (c.iok == 0) {
      EXPECT_EQ(f.st.work.nboard[3][3], 0);
      EXPECT_EQ(f.st.work.npl, f.start_npl);
      EXPECT_TRUE(f.lists_as_at_start());
    } else {
      EXPECT_EQ(f.st.work.npl, f.start_npl + 1);
    }
    EXPECT_EQ(f.st.nscl, 0) << "a placement without look-ahead adds no scarce entry";
  }
}

TEST(PlacementPass, GiveUpWithOneKnownSideComparesWithTheClassLeft) {
  // The class of figure 7 holds the candidates; after taking one out, c - 1
  // are left, and the pass gives up once the rejections reach that count.
  struct Case {
    int candidates, draws, rejected, iok;
  };
  const Case cases[] = {{1, 1, 1, 0}, {2, 1, 0, 1}, {3, 2, 2, 0}, {5, 4, 3, 0}};
  for (const Case& c : cases) {
    PassFixture f(dead_makers(c.candidates, 3), false);
    f.run();
    EXPECT_EQ(f.cell.ncon, 1);
    EXPECT_EQ(f.st.iok, c.iok) << c.candidates;
    EXPECT_EQ(f.draws(), c.draws) << c.candidates;
    EXPECT_EQ(f.rejected, c.rejected) << c.candidates;
    if (c.iok == 0) {
      EXPECT_TRUE(f.lists_as_at_start());
    }
  }
}

TEST(PlacementPass, NoCandidateEndsWithoutADraw) {
  {
    PassFixture f({{7, 3, 3, 3}}, true);  // shows 7 but never with 8 beside it
    f.run();
    EXPECT_EQ(f.st.iok, 0);
    EXPECT_EQ(f.draws(), 0);
  }
  {
    PassFixture f({}, false);  // nothing else shows 7: the class is empty
    f.run();
    EXPECT_EQ(f.st.iok, 0);
    EXPECT_EQ(f.draws(), 0);
  }
}

TEST(PlacementPass, CornerCellWithThreeAndFourKnownSides) {
  // Corner (1,1) next to border piece 5 at (1,2), turned so that figure 1 is
  // on top and 0 on the left; with four known sides also piece 6 at (2,1).
  for (bool four : {false, true}) {
    SearchFixture f(5, 5, pieces_with({}));
    f.put(5, 1, 2, 3);
    if (four) f.put(6, 2, 1, 0);
    const std::optional<CellToFill> cell =
        collect_constraints(f.st, KnownSide{four ? 2 : 1, four ? 1 : 2, four ? 4 : 1, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->kcell, kCornerCell);
    EXPECT_EQ(cell->ncon, four ? 4 : 3);
    const int32_t seed = f.st.iseed;
    dispatch_pass(f.st, f.out, *cell);
    ASSERT_EQ(f.st.iok, 1);
    EXPECT_EQ(f.st.iseed, seed_after(seed, 1));
    const int c = f.st.work.nboard[1][1];
    EXPECT_GE(c, 1);
    EXPECT_LE(c, 4);
    EXPECT_EQ(f.st.irot, 0);
    EXPECT_EQ(f.members(f.st.nclass - 1).size(), 3u);
    EXPECT_EQ(f.st.nscore, four ? 2 : 1);
  }
}

TEST(PlacementPass, RotationChoice) {
  // With known sides the smallest fitting rotation wins.
  struct Case {
    Piece piece;
    int irot;
  };
  const Case cases[] = {{{10, 3, 7, 8}, 0}, {{7, 8, 7, 8}, 0}, {{8, 7, 8, 7}, 1}, {{3, 7, 8, 3}, 1},
                        {{8, 3, 3, 7}, 3}};
  for (const Case& c : cases) {
    PassFixture f({c.piece}, true);
    f.run();
    ASSERT_EQ(f.st.iok, 1);
    EXPECT_EQ(f.st.irot, c.irot);
    EXPECT_EQ(f.st.work.nz[f.st.work.npl][3], 7);
    EXPECT_EQ(f.st.work.nz[f.st.work.npl][4], 8);
  }
  // One known side: the first side of the piece that shows the figure is
  // turned towards it. Cell (3,3) below piece 17 turned to show 7 at its
  // bottom; a piece with 7 on sides 2 and 3 gets rotation 3, not 2.
  SearchFixture f(5, 5, pieces_with({{4, 7, 7, 4}, {4, 7, 7, 4}}));
  f.put(17, 3, 2, 2);
  const std::optional<CellToFill> cell = collect_constraints(f.st, KnownSide{3, 2, 3, 7});
  ASSERT_TRUE(cell);
  dispatch_pass(f.st, f.out, *cell);
  ASSERT_EQ(f.st.iok, 1);
  EXPECT_EQ(f.st.irot, 3);
  EXPECT_EQ(f.slot_row(f.st.work.npl), (std::vector<int>{7, 7, 4, 4}));
}

TEST(PlacementPass, ScarceNeighbourFoundByTheLookAheadIsListed) {
  // Two candidates sharing figure 20 on top: once one is placed, the cell
  // above has exactly one piece left (nscar = 1).
  PassFixture f({{20, 3, 7, 8}, {20, 3, 7, 8}}, true);
  f.run();
  ASSERT_EQ(f.st.iok, 1);
  EXPECT_EQ(f.draws(), 1);
  ASSERT_EQ(f.st.nscl, 1);
  EXPECT_EQ(f.st.iscl[1], f.st.work.npl);
  EXPECT_EQ(f.st.kscl[1], 1);
}

TEST(PlacementPass, NewBestBoardIsRecordedAndReported) {
  PassFixture f({{20, 3, 7, 8}, {20, 3, 7, 8}}, true);
  f.st.cfg.iverb = 1;
  f.run();
  ASSERT_EQ(f.st.iok, 1);
  EXPECT_EQ(f.st.nscore, 2);  // 7 below and 8 to the left match
  EXPECT_EQ(f.st.nbest, 2);
  EXPECT_EQ(f.st.xmbest, 5.0f);
  EXPECT_EQ(f.st.best.npl, 3);
  EXPECT_EQ(f.st.best.nboard[3][3], f.st.work.nboard[3][3]);
  EXPECT_EQ(f.st.best.nz[3][1], 20);
  const std::string line = " edges,pieces,etc...   2   3            1            5.";
  EXPECT_EQ(f.pf.console, line + "\n");
  const std::string& l = f.listing();
  EXPECT_EQ(l.substr(0, line.size() + 1), line + "\n");
  EXPECT_NE(l.find("  Total number of placed pieces :           3\n"), std::string::npos);
  const std::string row3 = "   3     0  18  " + std::to_string(f.st.work.nboard[3][3]) + "   0   0\n";
  EXPECT_NE(l.find("   1     0   0   0   0   0\n" "   2     0   0   0   0   0\n" + row3 +
                   "   4     0   0  17   0   0\n" "   5     0   0   0   0   0\n"),
            std::string::npos);
  EXPECT_NE(l.find("   Shared edges :           2\n   Bad edges    :           0\n"), std::string::npos);
}

TEST(PlacementPass, EqualScoreOrVerbosityZeroWritesNothing) {
  {
    PassFixture f({{20, 3, 7, 8}, {20, 3, 7, 8}}, true);
    f.st.cfg.iverb = 1;
    f.st.nbest = 2;
    f.run();
    EXPECT_EQ(f.st.nscore, 2);
    EXPECT_EQ(f.st.best.npl, 0);
    EXPECT_EQ(f.pf.console, "");
    EXPECT_EQ(f.listing(), "");
  }
  {
    PassFixture f({{20, 3, 7, 8}, {20, 3, 7, 8}}, true);
    f.run();
    EXPECT_EQ(f.st.best.npl, 3);
    EXPECT_EQ(f.pf.console, "");
    EXPECT_EQ(f.listing(), "");
  }
}

TEST(PlacementPass, NoPassWhenEverySlotIsInUse) {
  // Possible only with hints stacked on one cell: the slot tables are full.
  SearchFixture f(5, 5, pieces_with({{10, 3, 7, 8}}));
  f.put(17, 3, 4, 0);
  f.put(18, 2, 3, 0);
  const std::optional<CellToFill> cell = collect_constraints(f.st, KnownSide{3, 4, 1, 7});
  ASSERT_TRUE(cell);
  f.st.work.npl = kRows;
  const int32_t seed = f.st.iseed;
  dispatch_pass(f.st, f.out, *cell);
  EXPECT_EQ(f.st.iok, 0);
  EXPECT_EQ(f.st.iseed, seed);
  EXPECT_EQ(f.st.work.nboard[3][3], 0);
}

}  // namespace
}  // namespace vq
