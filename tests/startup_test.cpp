// Whole start-up runs in memory, compared with reviewed listings.
#include <gtest/gtest.h>

#include "run/driver.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

using testing::FakePlatform;

// A fixed clock for pf.now, so whatever a run derives from the time is the same on every run and
// can be compared with stored text.
LocalTime fixed_time() {
  LocalTime t;
  t.year = 2026;
  t.month = 3;
  t.day = 7;
  t.hour = 9;
  t.minute = 5;
  t.second = 30;
  return t;
}

// The configured width of 17 exceeds the limit of 16, so the run stops with status 1 while the
// console is still empty; the listing and the error text carry the report.
TEST(StartUp, SizeStop) {
  FakePlatform pf;
  pf.now = fixed_time();
  testing::load_puzzle(pf, "size-stop");
  EXPECT_EQ(run_program(pf), 1);
  testing::expect_matches_file(pf.listing(), "size-stop/expected-listing.txt");
  EXPECT_EQ(pf.console, "");
  EXPECT_EQ(pf.errors, "velquor: config-velquor.txt: line 4: board size 17 x 4 is larger than 16 x 16\n");
}

// Unlike the size stop, this one comes after the first console message, so that text is expected
// along with the error.
TEST(StartUp, CountStop) {
  FakePlatform pf;
  pf.now = fixed_time();
  testing::load_puzzle(pf, "count-stop");
  EXPECT_EQ(run_program(pf), 1);
  testing::expect_matches_file(pf.listing(), "count-stop/expected-listing.txt");
  EXPECT_EQ(pf.console, "\n Searching for the puzzle   17\n\n");
  EXPECT_EQ(pf.errors, "velquor: qzpieces.txt: line 17: 17 pieces read, the 4 x 4 board needs 16\n");
}

// The listing and console up to the first test.
TEST(StartUp, NormalStartUpBlock) {
  FakePlatform pf;
  pf.now = fixed_time();
  testing::load_puzzle(pf, "startup");
  EXPECT_EQ(run_program(pf), 0);
  std::string want = testing::read_data("startup/expected-startup.txt");
  // The run goes on past the start-up block, so only as many characters as the expected text holds
  // are compared; a shorter listing gives a shorter string and fails.
  std::string got = pf.listing().substr(0, want.size());
  // With the variable set, only this comparison is skipped; the console check below still runs.
  if (std::getenv("VELQUOR_UPDATE_EXPECTED") == nullptr) {
    EXPECT_EQ(got, want);
  }
  const std::string want_console =
      "\n Searching for the puzzle   16\n\n\n Number of different figures + corners    5\n\n";
  EXPECT_EQ(pf.console.substr(0, want_console.size()), want_console);
}

TEST(StartUp, ListingIsReplaced) {
  FakePlatform pf;
  pf.now = fixed_time();
  testing::load_puzzle(pf, "size-stop");
  // Seeded under the listing's own name, so the run has to clear the entry, not append to it.
  pf.written["kerbolta.imp"] = "old contents\n";
  EXPECT_EQ(run_program(pf), 1);
  EXPECT_EQ(pf.listing().find("old contents"), std::string::npos);
}

}  // namespace
}  // namespace vq
