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

namespace vq {
namespace {

// ncalc = 0 with a move limit of 1: the placement phase places nothing, so
// every test works on the best board kept from the tests before (at first
// the empty board, limref 0). Test 1: the completion fills the empty board,
// the annealing records it as the best board and then ends the test with
// "infinite loop 1-1..." (one inner cell, one inner piece). Test 2 takes that
// board, adds nothing, so its annealing ends at once with nothing moved, and
// its kicks solve it. The expected listing agrees with
// tests/tools/later_model.py.
TEST(PlacementLaterRun, AnnealingPathsOnKeptBestBoards) {
  testing::FakePlatform pf;
  pf.now = LocalTime{2026, 12, 18, 9, 15, 11};
  pf.cpu = 1.0;
  pf.cpu_step = 0.25;
  testing::load_puzzle(pf, "anneal_paths");
  EXPECT_EQ(run_program(pf), 0);
  EXPECT_EQ(pf.console_reads, 1);
  testing::expect_matches_file(pf.listing(), "anneal_paths/expected_listing.txt");
  testing::expect_matches_file(pf.console, "anneal_paths/expected_console.txt");
  EXPECT_EQ(testing::final_list_fault(pf.listing(), "anneal_paths", 1, 3, 3), "");
}

}  // namespace
}  // namespace vq
