// The test loop: its counter, the CPU budget and the test limit.
#include <gtest/gtest.h>

#include "run/driver.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

using testing::FakePlatform;

std::string tail_lines(const std::string& s, int n) {
  size_t pos = s.size();
  for (int i = 0; i <= n && pos != std::string::npos && pos > 0; ++i) pos = s.rfind('\n', pos - 1);
  return pos == std::string::npos ? s : s.substr(pos + 1);
}

void set_config_line(FakePlatform& pf, const std::string& starts_with, const std::string& line) {
  std::string& cfg = pf.files["config-velquor.txt"];
  size_t at = cfg.find(starts_with);
  ASSERT_NE(at, std::string::npos);
  size_t end = cfg.find('\n', at);
  cfg.replace(at, end - at, line);
}

TEST(TestLoop, SpentBudgetStopsAtTheTenthTest) {
  FakePlatform pf;
  testing::load_puzzle(pf, "startup");
  pf.now.hour = 1;
  pf.cpu = 5.0;
  pf.cpu_step = 0.25;
  EXPECT_EQ(run_program(pf), 0);
  // the stop line, then on the listing the date header and the CPU total
  EXPECT_NE(pf.console.find(" CPU time budget spent - STOP\n"), std::string::npos);
  EXPECT_EQ(tail_lines(pf.listing(), 6),
            " CPU time budget spent - STOP\n"
            "\n"
            "  1-Jan-2000      1 hour  0 min  0 Sec \n"
            "\n"
            "  Total CPU time elapsed in seconds :   0.5000000    \n"
            "\n");
}

TEST(TestLoop, BudgetIsComparedOnlyOnEveryTenthTest) {
  // a budget of 0.9 CPU seconds: every reading adds 0.25 s, so the checks
  // at tests 10, 20 and 30 stay within it and the one at test 40 does not
  FakePlatform pf;
  testing::load_puzzle(pf, "startup");
  set_config_line(pf, "0 1000 1", "0.00025 1000 1");
  pf.cpu_step = 0.25;
  EXPECT_EQ(run_program(pf), 0);
  EXPECT_NE(pf.listing().find("  Total CPU time elapsed in seconds :    1.250000    \n"), std::string::npos);
}

TEST(TestLoop, TestLimitStopsTheRun) {
  FakePlatform pf;
  testing::load_puzzle(pf, "startup");
  // a random corner in every test changes the seed; one move per test
  set_config_line(pf, "0 1000 1", "100000 1 0");
  set_config_line(pf, "3 2    nch nscar", "5 2");
  EXPECT_EQ(run_program(pf), 0);
  EXPECT_EQ(tail_lines(pf.console, 1), " more than 2000000 tests - STOP\n");
  EXPECT_EQ(tail_lines(pf.listing(), 1), " more than 2000000 tests - STOP\n");
  EXPECT_EQ(pf.console.find("reinit"), std::string::npos);
}

}  // namespace
}  // namespace vq
