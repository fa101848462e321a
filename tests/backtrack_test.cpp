// Jumps back after failed passes, controlled by nbi and ncou.
#include <gtest/gtest.h>

#include "search/backtrack.h"

namespace vq {
namespace {

TEST(Backtrack, JumpsGrowPastNcouFailures) {
  StatePtr st = make_state();
  st->cfg.nbi = 2;
  st->cfg.ncou = 3;
  std::vector<int> to;
  for (int i = 0; i < 6; ++i) {
    st->npr = 10;  // reached again from below
    backtrack(*st);
    to.push_back(st->npr);
  }
  EXPECT_EQ(to, (std::vector<int>{8, 8, 8, 7, 6, 5}));
  EXPECT_EQ(st->nfail[10], 6);
}

TEST(Backtrack, EdgeCases) {
  struct Case {
    int nbi, ncou, level, to;
  };
  const Case cases[] = {
      {2, 0, 10, 7},  // ncou 0: the first failure already jumps nbi + 1
      {2, 3, 1, 1},   // never below level 1
      {9, 3, 4, 1},
      {0, 1, 6, 6},   // no jump: the same level again
      // extremes, taken as they are
      {INT32_MAX, 0, 10, 1},          {INT32_MAX, INT32_MAX, 10, 1},  {INT32_MIN, INT32_MIN, 10, INT32_MAX},
      {INT32_MIN, INT32_MAX, 10, INT32_MAX},  // a jump forward, beyond every level
      {-1, INT32_MAX, 10, 11},        {0, INT32_MIN, 10, 9},          {0, -1, 10, 9},
  };
  for (const Case& c : cases) {
    StatePtr st = make_state();
    st->cfg.nbi = c.nbi;
    st->cfg.ncou = c.ncou;
    st->npr = c.level;
    backtrack(*st);
    EXPECT_EQ(st->npr, c.to) << c.nbi << " " << c.ncou << " " << c.level;
  }
}

TEST(Backtrack, FailureCountPassesTheLargestNcou) {
  StatePtr st = make_state();
  st->cfg.nbi = 0;
  st->cfg.ncou = INT32_MAX;
  st->nfail[10] = INT32_MAX;  // this failure is the 2147483648th
  st->npr = 10;
  backtrack(*st);
  EXPECT_EQ(st->nfail[10], int64_t{INT32_MAX} + 1);
  EXPECT_EQ(st->npr, 9);
}

TEST(Backtrack, JumpedLevelsLoseTheirJumpButKeepTheirFailures) {
  StatePtr st = make_state();
  st->cfg.nbi = 2;
  st->cfg.ncou = 0;
  for (int k = 7; k <= 9; ++k) {
    st->nback[k] = 5;
    st->nfail[k] = 4;
  }
  st->npr = 10;
  backtrack(*st);
  EXPECT_EQ(st->npr, 7);
  for (int k = 7; k <= 9; ++k) {
    EXPECT_EQ(st->nback[k], 0) << k;
    EXPECT_EQ(st->nfail[k], 4) << k;
  }
  EXPECT_EQ(st->nback[10], 3);
  // Back at level 8, its next failure adds only the ncou step.
  st->npr = 8;
  backtrack(*st);
  EXPECT_EQ(st->nback[8], 1);
  EXPECT_EQ(st->npr, 7);
}

}  // namespace
}  // namespace vq
