// Whole runs of the placement phase on a small generated puzzle: every test
// ends after its placement phase (limref above the piece count), and the run
// stops at test 10 on a spent CPU budget of 0 hours.
#include <gtest/gtest.h>

#include "run/driver.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

testing::FakePlatform make_platform(const std::string& dir = "placement4") {
  testing::FakePlatform pf;
  testing::load_puzzle(pf, dir);
  pf.now = LocalTime{2026, 12, 18, 9, 30, 15};
  pf.cpu_step = 0.25;  // every reading of the CPU clock moves it on
  return pf;
}

// placement4: 4 x 4, corner 1 fixed at (1,1), every test fills the board.
// placement5: 5 x 5 with one hint and a random corner at every test
// (nch 5), nscar 1, tests ending at the move limit or the order list's end.
TEST(PlacementRun, ListingMatchesReviewedFile) {
  for (const char* dir : {"placement4", "placement5"}) {
    testing::FakePlatform pf = make_platform(dir);
    EXPECT_EQ(run_program(pf), 0);
    testing::expect_matches_file(pf.listing(), std::string(dir) + "/expected_listing.txt");
    testing::expect_matches_file(pf.console, std::string(dir) + "/expected_console.txt");
  }
}

TEST(PlacementRun, SameTimeOfDayGivesSameListing) {
  testing::FakePlatform a = make_platform();
  testing::FakePlatform b = make_platform();
  EXPECT_EQ(run_program(a), 0);
  EXPECT_EQ(run_program(b), 0);
  EXPECT_EQ(a.listing(), b.listing());
  EXPECT_EQ(a.console, b.console);
  // A different second of the day seeds another search.
  testing::FakePlatform c = make_platform();
  c.now.second = 16;
  EXPECT_EQ(run_program(c), 0);
  EXPECT_NE(a.listing(), c.listing());
}

}  // namespace
}  // namespace vq
