#include <gtest/gtest.h>

#include <fstream>

#include "base/random.h"
#include "run/seeds.h"
#include "support/fake_platform.h"

namespace vq {
namespace {

TEST(RandomDraw, MinimalStandardSequence) {
  StatePtr st = make_state();
  st->iseed = 1;
  const int32_t states[] = {16807, 282475249, 1622650073, 984943658, 1144108930};
  float first = random_draw(*st);
  EXPECT_EQ(st->iseed, states[0]);
  EXPECT_NEAR(first, 7.8264e-6f, 1e-9f);
  for (int k = 1; k < 5; ++k) {
    random_draw(*st);
    EXPECT_EQ(st->iseed, states[k]);
  }
}

int32_t step_by_remainder(int64_t s) { return static_cast<int32_t>((16807 * s) % 2147483647); }

// The generator step by folding the product at bit 31 against the plain
// 64-bit remainder: every 61st state, the states at both ends, and those
// around each point where the folded high part grows by one.
TEST(RandomDraw, StepEqualsRemainder) {
  uint64_t wrong = 0;
  auto check = [&](int64_t s) {
    if (s >= 0 && s <= INT32_MAX) wrong += next_seed(static_cast<int32_t>(s)) != step_by_remainder(s);
  };
  for (int64_t s = 0; s <= INT32_MAX; s += 61) check(s);
  for (int64_t s = 0; s < 100000; ++s) check(s), check(INT32_MAX - s);
  for (int64_t k = 1; k <= 16807; ++k) {
    const int64_t edge = ((k << 31) + 16806) / 16807;  // first state whose product reaches k * 2^31
    for (int64_t d = -3; d <= 3; ++d) check(edge + d);
  }
  EXPECT_EQ(wrong, 0u);
}

// The same for every state (several seconds; run with
// --gtest_also_run_disabled_tests).
TEST(RandomDraw, DISABLED_StepEqualsRemainderForEveryState) {
  uint64_t wrong = 0;
  for (int64_t s = 0; s <= INT32_MAX; ++s) wrong += next_seed(static_cast<int32_t>(s)) != step_by_remainder(s);
  EXPECT_EQ(wrong, 0u);
}

TEST(RandomDraw, LargestStatesGiveOne) {
  StatePtr st = make_state();
  // the state before 2147483646 is the one whose successor it is; test the
  // scaling directly on the boundary states
  auto scaled = [](int32_t s) { return static_cast<float>(static_cast<double>(s) * (1.0 / 2147483647.0)); };
  EXPECT_EQ(scaled(2147483646), 1.0f);
  EXPECT_EQ(scaled(2147483583), 1.0f);
  EXPECT_EQ(scaled(2147483582), 0.99999994f);
  // a draw that lands on 2147483646: 16807 * x = -1 mod m, x = m - inverse
  st->iseed = 2147483647 - 1407677000;  // 16807 * 1407677000 = 1 (mod 2^31-1)
  EXPECT_EQ(random_draw(*st), 1.0f);
  EXPECT_EQ(st->iseed, 2147483646);
}

TEST(RandomIndex, BoundaryDraws) {
  StatePtr st = make_state();
  st->iseed = 2147483647 - 1407677000;  // next draw is exactly 1.0
  EXPECT_EQ(random_index(*st, 4), 4);
}

TEST(SeedFromClock, MidnightAndLastSecond) {
  StatePtr st = make_state();
  LocalTime t;
  seed_from_clock(*st, t);
  EXPECT_EQ(st->iseed, 1);
  t.hour = 23;
  t.minute = 59;
  t.second = 59;
  seed_from_clock(*st, t);
  EXPECT_EQ(st->iseed, 172799);
}

// Tests that start from the seeds in `starts` (test t starts with
// starts[t-1] unless a reseed replaced it); returns the console.
std::string run_bookkeeping(State& st, const std::vector<int32_t>& starts, LocalTime clock) {
  testing::FakePlatform pf;
  pf.now = clock;
  Out out(pf);
  for (int32_t s : starts) {
    ++st.ntest;
    st.iseed = s;
    seed_bookkeeping(st, out);
  }
  return pf.console;
}

TEST(SeedBookkeeping, RepeatedSeedIsReplaced) {
  StatePtr st = make_state();
  LocalTime clock;
  clock.second = 10;  // reseed gives 21
  std::string con = run_bookkeeping(*st, {101, 102, 103, 104, 103}, clock);
  EXPECT_EQ(con, " reinit iseed at test           5\n");
  EXPECT_EQ(st->iseed, 21);
  EXPECT_EQ(st->lseed[5], 103);  // the recorded value stays
}

TEST(SeedBookkeeping, ScanGoesOnWithTheNewSeed) {
  // test 4 repeats test 1; the clock seed (21) then equals test 2's seed,
  // found further on in the scan; test 3's seed 21 comes after test 2 and
  // matches too; the scan never looks back at test 1.
  StatePtr st = make_state();
  LocalTime clock;
  clock.second = 10;
  std::string con = run_bookkeeping(*st, {7, 21, 21, 7}, clock);
  // test 3 repeats test 2 (one line), test 4: test 1, then test 2, then test 3
  EXPECT_EQ(con,
            " reinit iseed at test           3\n"
            " reinit iseed at test           4\n"
            " reinit iseed at test           4\n"
            " reinit iseed at test           4\n");
}

TEST(SeedBookkeeping, NoDuplicateNoMessage) {
  StatePtr st = make_state();
  std::string con = run_bookkeeping(*st, {1, 2, 3, 4, 5, 6}, LocalTime{});
  EXPECT_EQ(con, "");
}

// The rule itself, by a plain scan of the recorded seeds: at each earlier
// test (in ascending order, from the one after the last match) whose seed
// equals the current one, write the line and reseed from the clock.
struct PlainBookkeeping {
  std::vector<int32_t> lseed{0};
  std::string console;
  int32_t test(int32_t seed, int32_t clock_seed) {
    const int t = static_cast<int>(lseed.size());
    lseed.push_back(seed);
    for (int pos = 0;;) {
      int j = pos + 1;
      while (j < t && lseed[static_cast<size_t>(j)] != seed) ++j;
      if (j >= t) return seed;
      console += FreeLine().t("reinit iseed at test").i(t).str() + "\n";
      seed = clock_seed;
      pos = j;
    }
  }
};

// The index against the plain scan on many repeated seeds: 6000 tests with
// seeds among 3000 values and a clock seed among them, so that the table
// grows three times and every kind of chain occurs.
TEST(SeedBookkeeping, IndexAgreesWithThePlainScan) {
  StatePtr st = make_state();
  LocalTime clock;
  clock.second = 10;  // reseed gives 21
  PlainBookkeeping plain;
  testing::FakePlatform pf;
  pf.now = clock;
  Out out(pf);
  uint32_t x = 12345;
  for (int t = 1; t <= 6000; ++t) {
    x = x * 1103515245u + 12345u;
    const int32_t seed = 1 + static_cast<int32_t>((x >> 8) % 3000);
    ++st->ntest;
    st->iseed = seed;
    seed_bookkeeping(*st, out);
    ASSERT_EQ(st->iseed, plain.test(seed, 21)) << "test " << t;
  }
  EXPECT_EQ(pf.console, plain.console);
  EXPECT_GT(st->seeds.nbuckets, 4u * SeedIndex::kMinBuckets);
}

long resident_kb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The bookkeeping's memory grows with the tests run (about 30 bytes per
// test), not with the capacity of the table: 200,000 tests touch a few MB
// where a table of fixed size touched about 48 MB at random pages.
TEST(SeedBookkeeping, MemoryGrowsWithTheTestsRun) {
  StatePtr st = make_state();
  testing::FakePlatform pf;
  Out out(pf);
  const long before = resident_kb();
  if (before < 0) GTEST_SKIP() << "no /proc/self/status";
  uint64_t z = 7;
  for (int t = 1; t <= 200000; ++t) {
    z = z * 6364136223846793005ull + 1442695040888963407ull;
    ++st->ntest;
    st->iseed = 1 + static_cast<int32_t>((z >> 33) % 2147483646u);
    seed_bookkeeping(*st, out);
  }
  const long grown = resident_kb() - before;
  EXPECT_LT(grown, 16 * 1024) << grown << " KB";
  RecordProperty("grown_kb", static_cast<int>(grown));
}

}  // namespace
}  // namespace vq
