// The reviewed whole runs (support/reviewed_runs.h): listing and console
// equal the reviewed files, the run ends as expected, and a solved run's
// final list is a solution by an independent check.
#include <gtest/gtest.h>

#include <string>

#include "run/driver.h"
#include "support/final_list_check.h"
#include "support/reviewed_runs.h"

namespace vq {
namespace {

using testing::ReviewedRun;
using testing::RunEnd;

class WholeRun : public ::testing::TestWithParam<ReviewedRun> {};

TEST_P(WholeRun, ListingAndConsoleMatchTheReviewedFiles) {
  const ReviewedRun& run = GetParam();
  testing::FakePlatform pf = testing::platform_for(run);
  EXPECT_EQ(run_program(pf), 0);
  const std::string dir = run.dir;
  testing::expect_matches_file(pf.listing(), dir + "/expected_listing.txt");
  testing::expect_matches_file(pf.console, dir + "/expected_console.txt");
  if (run.end == RunEnd::kSolved) {
    EXPECT_EQ(pf.console_reads, 1);
    EXPECT_EQ(testing::final_list_fault(pf.listing(), dir, run.ipuz, run.nx, run.ny), "");
  } else {
    EXPECT_EQ(pf.console_reads, 0);
    EXPECT_NE(pf.console.find(" CPU time budget spent - STOP\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Reviewed, WholeRun, ::testing::ValuesIn(testing::kReviewedRuns),
                         [](const ::testing::TestParamInfo<ReviewedRun>& i) { return std::string(i.param.dir); });

// The same time of day gives the same run, on the placement path and on the
// direct path; another second of the day seeds another search.
TEST(WholeRuns, SameTimeOfDayGivesTheSameRun) {
  for (const ReviewedRun& run : {testing::kReviewedRuns[0], testing::kReviewedRuns[4]}) {
    testing::FakePlatform a = testing::platform_for(run);
    testing::FakePlatform b = testing::platform_for(run);
    EXPECT_EQ(run_program(a), 0);
    EXPECT_EQ(run_program(b), 0);
    EXPECT_EQ(a.listing(), b.listing()) << run.dir;
    EXPECT_EQ(a.console, b.console) << run.dir;
    testing::FakePlatform c = testing::platform_for(run);
    c.now.second += 1;
    EXPECT_EQ(run_program(c), 0);
    EXPECT_NE(a.listing(), c.listing()) << run.dir;
  }
}

// The checker of final lists itself refuses wrong lists.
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
  using testing::final_list_fault;
  EXPECT_EQ(final_list_fault(head + rows_ok, "direct_solved", 2, 4, 4), "");
  EXPECT_NE(final_list_fault(head + swapped, "direct_solved", 2, 4, 4), "");
  EXPECT_EQ(final_list_fault(head + twice, "direct_solved", 2, 4, 4), "label twice: 113");
  EXPECT_EQ(final_list_fault(head, "direct_solved", 2, 4, 4), "no final list found");
}

// The bundled example is solved by the program itself, whatever the time
// of day that seeds it.
TEST(BundledExample, SolvedAtAnyTimeOfDay) {
  for (int hour : {0, 9, 13, 23}) {
    testing::FakePlatform pf;
    pf.now = LocalTime{2026, 1, 2, hour, 17 + hour, 41 - hour};
    pf.cpu_step = 0.001;
    testing::load_puzzle(pf, "../../examples/small");
    EXPECT_EQ(run_program(pf), 0);
    EXPECT_EQ(pf.console_reads, 1) << hour;
    EXPECT_NE(pf.listing().find("     CONGRATULATION !"), std::string::npos) << hour;
    EXPECT_EQ(testing::final_list_fault(pf.listing(), "../../examples/small", 1, 5, 5), "") << hour;
  }
}

}  // namespace
}  // namespace vq
