// A completion that happens to match everywhere ends the run as solved.
#include <gtest/gtest.h>

#include "run/driver.h"
#include "support/fake_platform.h"

namespace vq {
namespace {

TEST(CompletionSolved, PerfectCompletionIsReportedAsSolution) {
  // 2 x 2 board of four equal corners: however the completion lays them,
  // every shared side shows figure 1.
  for (int ncalc : {0, 1}) {
    testing::FakePlatform pf;
    pf.files["config-velquor.txt"] =
        "corners\n"
        "1 " + std::to_string(ncalc) + " 0\n"
        "2 2\n"
        "0 1000 0\n"
        "0.5 0.1\n"
        "1 1\n"
        "0 0\n"
        "0 0\n"
        "0\n"
        "3 2\n";
    pf.files["qzpieces.txt"] = "1 1 0 0\n1 1 0 0\n1 1 0 0\n1 1 0 0\n";
    pf.files["qzhints.txt"] = "0\n";
    pf.files["order.txt"] = "0\n";
    EXPECT_EQ(run_program(pf), 0);
    const std::string& l = pf.listing();
    EXPECT_NE(l.find("    CONGRATULATION !"), std::string::npos) << "ncalc " << ncalc;
    EXPECT_EQ(l.find("Next attempt"), std::string::npos) << "ncalc " << ncalc;
    EXPECT_NE(l.find("   Shared edges :           4\n   Bad edges    :           0\n\n\n\n\n     CONGRATULATION !"),
              std::string::npos)
        << "ncalc " << ncalc;
    EXPECT_EQ(pf.console_reads, 1);
  }
}

}  // namespace
}  // namespace vq
