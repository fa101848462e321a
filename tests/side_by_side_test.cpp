// Solver instances share nothing: runs on separate threads, each with its
// own state and platform, write exactly the listings of runs made alone.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "run/driver.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

struct Case {
  const char* dir;
  LocalTime now;
  double cpu;
};

TEST(SideBySide, ConcurrentRunsGiveTheirOwnListings) {
  const Case runs[] = {
      {"placement4", LocalTime{2026, 12, 18, 9, 30, 15}, 0.0},
      {"placement5", LocalTime{2026, 12, 18, 9, 30, 15}, 0.0},
      {"direct_solved", LocalTime{2026, 12, 18, 10, 20, 30}, 1.0},
      {"kicks_next", LocalTime{2026, 12, 18, 10, 20, 30}, 1.0},
  };
  std::vector<testing::FakePlatform> pfs(std::size(runs));
  std::vector<int> status(std::size(runs), -1);
  for (size_t i = 0; i < std::size(runs); ++i) {
    testing::load_puzzle(pfs[i], runs[i].dir);
    pfs[i].now = runs[i].now;
    pfs[i].cpu = runs[i].cpu;
    pfs[i].cpu_step = 0.25;
  }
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
