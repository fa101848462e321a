// A whole run with the placement search first (ncalc = 0): test 1 goes
// through placement, completion, annealing and kicks to "Next attempt";
// test 2 is solved.
#include <gtest/gtest.h>

#include "run/driver.h"
#include "support/final_list_check.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

using testing::expect_matches_file;
using testing::FakePlatform;
using testing::final_list_fault;
using testing::load_puzzle;

TEST(PlacementLaterRun, PlacementAnnealingKicksNextAttemptThenSolved) {
  FakePlatform pf;
  pf.now = LocalTime{2026, 12, 18, 10, 20, 30};
  pf.cpu = 1.0;
  pf.cpu_step = 0.25;
  load_puzzle(pf, "placement_later");
  EXPECT_EQ(run_program(pf), 0);
  EXPECT_EQ(pf.console_reads, 1);
  expect_matches_file(pf.listing(), "placement_later/expected_listing.txt");
  expect_matches_file(pf.console, "placement_later/expected_console.txt");
  EXPECT_EQ(final_list_fault(pf.listing(), "placement_later", 1, 3, 3), "");
}

}  // namespace
}  // namespace vq
