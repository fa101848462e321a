// Whole runs through the later phases, compared with reviewed listings, and
// an independent check of a solved run's final list of positions.
#include <gtest/gtest.h>

#include "run/driver.h"
#include "support/final_list_check.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

using testing::expect_matches_file;
using testing::final_list_fault;
using testing::FakePlatform;
using testing::load_puzzle;

void fixed_clock(FakePlatform& pf) {
  pf.now = LocalTime{2026, 12, 18, 10, 20, 30};
  pf.cpu = 1.0;
  pf.cpu_step = 0.25;
}

// The checker itself refuses wrong lists.
TEST(FinalListChecker, RefusesListsThatAreNoSolution) {
  const std::string head =
      " FINAL LIST OF POSITIONS :\n"
      "  Table with all pieces :\n"
      "\n"
      "         1   2   3   4\n"
      "\n";
  // the hidden solution of tests/data/direct_solved, by labels
  const std::string rows_ok =
      "   1   101 110 107 104\n   2   108 113 116 112\n   3   111 115 114 106\n   4   102 105 109 103\n";
  const std::string swapped =
      "   1   101 110 107 104\n   2   108 116 113 112\n   3   111 115 114 106\n   4   102 105 109 103\n";
  const std::string twice =
      "   1   101 110 107 104\n   2   108 113 113 112\n   3   111 115 114 106\n   4   102 105 109 103\n";
  EXPECT_EQ(final_list_fault(head + rows_ok, "direct_solved", 2, 4, 4), "");
  EXPECT_NE(final_list_fault(head + swapped, "direct_solved", 2, 4, 4), "");
  EXPECT_EQ(final_list_fault(head + twice, "direct_solved", 2, 4, 4), "label twice: 113");
  EXPECT_EQ(final_list_fault(head, "direct_solved", 2, 4, 4), "no final list found");
}

// ncalc = 1: completion of the empty board, kicks, solved in the first test.
TEST(LaterRun, DirectPathSolved) {
  FakePlatform pf;
  fixed_clock(pf);
  load_puzzle(pf, "direct_solved");
  EXPECT_EQ(run_program(pf), 0);
  EXPECT_EQ(pf.console_reads, 1);
  expect_matches_file(pf.listing(), "direct_solved/expected_listing.txt");
  expect_matches_file(pf.console, "direct_solved/expected_console.txt");
  EXPECT_EQ(final_list_fault(pf.listing(), "direct_solved", 2, 4, 4), "");
  // the same clock gives the same run
  FakePlatform again;
  fixed_clock(again);
  load_puzzle(again, "direct_solved");
  run_program(again);
  EXPECT_EQ(again.listing(), pf.listing());
}

// Kicks that cannot solve the puzzle: every test ends with "Next attempt"
// until the budget check of test 10. kicks_next: 4 x 4, ncalc 2 (kicks of 1
// or 2 moves), 12 moves per test, Verbosity 1. long_kicks: 5 x 5, ncalc 6
// (kicks of up to 6 moves, partners drawn once per kick), 400 moves per
// test, tolerance 3, damping 0.5, Verbosity 0.
TEST(LaterRun, KicksThenNextAttemptUntilTheBudget) {
  for (const char* dir : {"kicks_next", "long_kicks"}) {
    FakePlatform pf;
    fixed_clock(pf);
    load_puzzle(pf, dir);
    EXPECT_EQ(run_program(pf), 0);
    EXPECT_EQ(pf.console_reads, 0);
    expect_matches_file(pf.listing(), std::string(dir) + "/expected_listing.txt");
    expect_matches_file(pf.console, std::string(dir) + "/expected_console.txt");
  }
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

// The bundled example is solved by the program itself, whatever the time
// of day that seeds it.
TEST(BundledExample, SolvedAtAnyTimeOfDay) {
  for (int hour : {0, 9, 13, 23}) {
    FakePlatform pf;
    pf.now = LocalTime{2026, 1, 2, hour, 17 + hour, 41 - hour};
    pf.cpu_step = 0.001;
    load_puzzle(pf, "../../examples/small");
    EXPECT_EQ(run_program(pf), 0);
    EXPECT_EQ(pf.console_reads, 1) << hour;
    EXPECT_NE(pf.listing().find("     CONGRATULATION !"), std::string::npos) << hour;
    EXPECT_EQ(final_list_fault(pf.listing(), "../../examples/small", 1, 5, 5), "") << hour;
  }
}

}  // namespace
}  // namespace vq
