// Whole runs of the placement phase on a small generated puzzle: every test
// ends after its placement phase (limref above the piece count), and the run
// stops at test 10 on a spent CPU budget of 0 hours.
#include <gtest/gtest.h>

#include "run/driver.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

testing::FakePlatform make_platform() {
  testing::FakePlatform pf;
  testing::load_puzzle(pf, "placement4");
  pf.now = LocalTime{2026, 12, 18, 9, 30, 15};
  pf.cpu_step = 0.25;  // every reading of the CPU clock moves it on
  return pf;
}

TEST(PlacementRun, ListingMatchesReviewedFile) {
  testing::FakePlatform pf = make_platform();
  EXPECT_EQ(run_program(pf), 0);
  testing::expect_matches_file(pf.listing(), "placement4/expected_listing.txt");
  testing::expect_matches_file(pf.console, "placement4/expected_console.txt");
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
