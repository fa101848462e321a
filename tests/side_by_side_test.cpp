// Solver instances share nothing: runs on separate threads, each with its
// own state and platform, write exactly the listings of runs made alone.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "run/driver.h"
#include "support/reviewed_runs.h"

namespace vq {
namespace {

TEST(SideBySide, ConcurrentRunsGiveTheirOwnListings) {
  const auto& runs = testing::kReviewedRuns;
  std::vector<testing::FakePlatform> pfs;
  for (const testing::ReviewedRun& run : runs) pfs.push_back(testing::platform_for(run));
  std::vector<int> status(std::size(runs), -1);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < std::size(runs); ++i)
    threads.emplace_back([&, i] { status[i] = run_program(pfs[i]); });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < std::size(runs); ++i) {
    EXPECT_EQ(status[i], 0) << runs[i].dir;
    testing::expect_matches_file(pfs[i].listing(), std::string(runs[i].dir) + "/expected_listing.txt");
  }
}

}  // namespace
}  // namespace vq
