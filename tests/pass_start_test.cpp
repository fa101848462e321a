// The pass start: move limit and end of the order list, level records with
// the fall-back to the test's own levels, scarce-list and order steps, the
// border-figure diagnostic and the level checks.
#include <gtest/gtest.h>

#include <cstring>

#include "search/pass_start.h"
#include "search/placement.h"
#include "support/search_fixture.h"

namespace vq {
namespace {

using testing::seed_after;
using testing::SearchFixture;
using Piece = std::array<int, 4>;

// A 5 x 5 puzzle in which every piece of the right kind fits everywhere:
// corners (0,1,1,0), border pieces (0,1,1,1), inner pieces (1,1,1,1).
std::vector<Piece> uniform() {
  std::vector<Piece> p(25, Piece{1, 1, 1, 1});
  for (int i = 0; i < 4; ++i) p[i] = {0, 1, 1, 0};
  for (int i = 4; i < 16; ++i) p[i] = {0, 1, 1, 1};
  return p;
}

struct StartFixture : SearchFixture {
  StartFixture() : SearchFixture(5, 5, uniform()) {}
  // Order step `level` with its listed cells (x, y, side).
  void step(int level, std::vector<std::array<int, 3>> cells) {
    st.nordc[level] = static_cast<int>(cells.size());
    for (size_t j = 0; j < cells.size(); ++j) {
      st.ixord[level][j + 1] = cells[j][0];
      st.iyord[level][j + 1] = cells[j][1];
      st.kord[level][j + 1] = cells[j][2];
    }
    if (level > st.norder && level <= 257) st.norder = level;
  }
  void phase(double maxmoves) {
    st.cfg.maxmoves = maxmoves;
    st.npr = 0;
    st.iok = kPlaced;
    seed0 = st.iseed;
    placement_phase(st, out);
  }
  int32_t seed0 = 0;
};

TEST(PassStart, MoveLimitEndsThePhaseBeforeAnythingIsPlaced) {
  for (double limit : {1.0, 0.5}) {
    StartFixture f;
    f.put(1, 1, 1, 0);
    f.step(1, {{1, 1, 2}});
    f.phase(limit);
    EXPECT_EQ(f.st.iend, 3);
    EXPECT_EQ(f.st.moves, 1.0);
    EXPECT_EQ(f.st.npr, 0);
    EXPECT_EQ(f.st.work.npl, 1);
    EXPECT_EQ(f.st.iseed, f.seed0);
  }
}

TEST(PassStart, FirstCycleMakesOrderStepOneWithoutSaving) {
  StartFixture f;
  f.put(1, 1, 1, 0);
  f.step(1, {{3, 3, 1}, {1, 1, 2}});  // the first occupied listed cell counts
  f.phase(2.0);
  EXPECT_EQ(f.st.iend, 3);
  EXPECT_EQ(f.st.moves, 2.0);
  EXPECT_EQ(f.st.npr, 1);
  EXPECT_EQ(f.st.iok, 1);
  EXPECT_NE(f.st.work.nboard[2][1], 0);
  EXPECT_EQ(f.st.lvsave[0].test, 1);  // the set-up state
  EXPECT_EQ(f.st.lvsave[0].npl, 1);
  EXPECT_EQ(f.st.lvsave[1].test, 0);
}

TEST(PassStart, PastTheLastOrderStepEndsThePhase) {
  StartFixture f;
  f.put(1, 1, 1, 0);
  f.step(1, {{1, 1, 2}});
  f.phase(100.0);
  // cycle 1 places at level 1; cycle 2 saves level 1 and finds no listed
  // cell for level 2; cycle 3 finds npr = 2 > norder after counting.
  EXPECT_EQ(f.st.iend, 4);
  EXPECT_EQ(f.st.moves, 3.0);
  EXPECT_EQ(f.st.npr, 2);
  EXPECT_EQ(f.st.lvsave[1].test, 1);
  EXPECT_EQ(f.st.lvsave[1].npl, 2);
  EXPECT_EQ(f.st.best.npl, 2);
}

TEST(PassStart, WithoutFixedPiecesNothingIsPlaced) {
  StartFixture f;
  f.step(1, {{1, 1, 2}});
  f.step(2, {{2, 1, 2}});
  f.phase(50.0);
  EXPECT_EQ(f.st.iend, 3);
  EXPECT_EQ(f.st.work.npl, 0);
  EXPECT_EQ(f.st.best.npl, 0);
  EXPECT_EQ(f.st.iseed, f.seed0);  // a step without a cell draws nothing
  EXPECT_EQ(f.st.nfail[1], 48);    // every cycle after the first fails level 1
  EXPECT_EQ(f.pf.console, "");
}

TEST(PassStart, RestoreFallsBackToTheTestsOwnLevels) {
  StartFixture f;
  State& st = f.st;
  f.put(1, 1, 1, 0);
  save_level(st, 0);
  f.put(5, 2, 1, 0);
  st.nscore = 1;
  st.nscl = 1;
  st.iscl[1] = 2;
  st.kscl[1] = 3;
  st.jscl = 1;
  save_level(st, 2);
  std::vector<int> at2[kClasses];
  for (int ic = 0; ic < st.nclass; ++ic) at2[ic] = f.members(ic);
  f.put(6, 3, 1, 0);
  f.put(7, 4, 1, 0);
  st.nscore = 9;
  st.nscl = 2;
  st.jscl = 3;

  // Level 3 was never saved: level 2 comes back and the search goes on at 3.
  EXPECT_EQ(restore_level(st, f.out, 3), 2);
  EXPECT_EQ(st.npr, 3);
  EXPECT_EQ(st.work.npl, 2);
  EXPECT_EQ(st.work.nboard[3][1], 0);
  EXPECT_EQ(st.work.nboard[4][1], 0);
  EXPECT_EQ(st.work.nboard[2][1], 5);
  EXPECT_EQ(st.nscore, 1);
  EXPECT_EQ(st.nscl, 1);
  EXPECT_EQ(st.jscl, 1);
  for (int ic = 0; ic < st.nclass; ++ic)
    EXPECT_EQ(f.members(ic), at2[ic]) << ic;
  EXPECT_EQ(f.members(0).front(), 6);  // 6 and 7 are back in their places

  // A level above 257 has no record.
  f.put(6, 3, 1, 0);
  EXPECT_EQ(restore_level(st, f.out, 300), 2);

  // In the next test the records of test 1 do not count: level 0, which
  // the phase saves at its start, is the fall-back.
  st.ntest = 2;
  EXPECT_EQ(restore_level(st, f.out, 2), 0);
  EXPECT_EQ(st.npr, 1);
  EXPECT_EQ(st.work.npl, 1);
  EXPECT_EQ(st.work.nboard[2][1], 0);
  EXPECT_EQ(st.nscl, 0);
  EXPECT_EQ(f.pf.console, "");

  // Restoring a level past the board size is reported on the console.
  save_level(st, 30);
  restore_level(st, f.out, 30);
  EXPECT_EQ(st.npr, 31);
  EXPECT_EQ(f.pf.console, " 0 npr > nxmax          31\n");
  EXPECT_EQ(f.listing(), "");
}

TEST(PassStart, ScarceEntryWhoseCellWasFilledGoesOnWithTheNextOrderStep) {
  StartFixture f;
  State& st = f.st;
  f.put(1, 1, 1, 0);
  f.put(5, 2, 1, 0);
  f.put(6, 1, 2, 3);
  f.step(3, {{2, 1, 2}});
  st.nscl = 2;
  st.iscl[1] = 1;  // below the corner: (1,2), taken meanwhile
  st.kscl[1] = 3;
  st.iscl[2] = 2;
  st.kscl[2] = 3;
  st.jscl = 1;
  st.npr = 3;  // as after a successful level 2
  choose_and_fill(st, f.out);
  EXPECT_EQ(st.jscl, 2);  // consumed
  EXPECT_EQ(st.npr, 3);
  EXPECT_EQ(st.iok, 1);
  EXPECT_NE(st.work.nboard[3][1], 0);
  // The next entry names a free cell: it is filled at the same level.
  st.npr = 4;
  choose_and_fill(st, f.out);
  EXPECT_EQ(st.jscl, 3);
  EXPECT_EQ(st.npr, 3);
  EXPECT_NE(st.work.nboard[2][2], 0);
}

TEST(PassStart, SideOutsideOneToFourSkipsToTheNextLevelSilently) {
  StartFixture f;
  f.put(1, 1, 1, 0);
  f.step(1, {{1, 1, 5}});
  f.step(2, {{1, 1, 2}});
  f.st.npr = 1;
  choose_and_fill(f.st, f.out);
  EXPECT_EQ(f.st.npr, 2);
  EXPECT_EQ(f.st.iok, 1);
  EXPECT_NE(f.st.work.nboard[2][1], 0);
  EXPECT_EQ(f.listing(), "");
}

TEST(PassStart, BorderFigureOnTheKnownSideWritesTheDiagnostic) {
  StartFixture f;
  f.put(1, 1, 1, 0);
  f.put(5, 2, 1, 0);
  f.step(2, {{1, 1, 1}});  // the corner's top shows the border figure
  f.st.npr = 2;
  f.st.iok = kNotPlaced;
  const int32_t seed = f.st.iseed;
  choose_and_fill(f.st, f.out);
  EXPECT_EQ(f.st.iok, 0);
  EXPECT_EQ(f.st.iseed, seed);
  EXPECT_EQ(f.listing(),
            " nfi(1).eq.0...\n"
            " npr =           2\n"
            " npr,nz(npr,1 to 4)\n"
            "     1     0   1   1   0\n"
            "     2     0   1   1   1\n"
            "\n"
            " ned(1) =            1\n");
  EXPECT_EQ(f.pf.console, " nfi(1).eq.0...\n");
}

TEST(PassStart, LevelCheckOfTheOrderStep) {
  for (int level : {26, 258}) {
    StartFixture f;
    f.put(1, 1, 1, 0);
    f.st.npr = level;
    choose_and_fill(f.st, f.out);
    const std::string line = " 1 npr > nxmax" + std::string(level > 99 ? 9 : 10, ' ') + std::to_string(level) + "\n";
    EXPECT_EQ(f.pf.console, line);
    EXPECT_EQ(f.listing(), line);
    EXPECT_EQ(f.st.iok, 0);
    EXPECT_EQ(f.st.npr, level);
  }
}

}  // namespace
}  // namespace vq
