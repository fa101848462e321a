// The level records of the placement search against a plain twin: a test
// loop like the driver's whose placement phase saves the whole working
// state at every save and copies it all back at every restore (piece-to-slot
// index of every piece, every slot in use, the class lists, every cell, the
// scarce list). Whole runs of the reviewed placement puzzles and of the runs
// that leave a piece on the board outside its slot give the same listing and
// console byte for byte (the reviewed files). The same loop can also run the
// search's own save_level and restore_level beside the copies and compare,
// after every restore, the working state with the copy of the level it
// should have brought back: on those runs and on the 16 x 16 benchmark
// puzzle, whose tests fill and compact the store of slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/random.h"
#include "board/setup.h"
#include "input/readers.h"
#include "phases/later.h"
#include "run/run_test.h"
#include "run/seeds.h"
#include "search/backtrack.h"
#include "search/pass_start.h"
#include "support/reviewed_runs.h"

namespace vq {
namespace {

struct PlainLevel {
  int32_t test = 0;
  int32_t npl = 0, nscore = 0;
  int32_t islot[kRows + 1] = {};
  int32_t ixs[kRows + 1] = {}, iys[kRows + 1] = {};
  int32_t nz[kRows + 1][5] = {};
  PieceSet taken = {};
  int32_t nboard[kMaxSide + 1][kMaxSide + 1] = {};
  int32_t nscl = 0, jscl = 0;
  int32_t iscl[kScarceCap + 1] = {}, kscl[kScarceCap + 1] = {};
};

class PlainPlacement {
 public:
  // checked: the search's own records restore, the copies check them
  explicit PlainPlacement(bool checked = false) : lv_(kMaxOrder + 1), checked_(checked) {}

  int64_t restores_checked() const { return checked_restores_; }
  int compactions() const { return compactions_; }

  void run(State& st, Out& out) {
    st.npr = 0;
    st.iok = kPlaced;
    for (int k = 1; k <= st.cfg.npuz; ++k) st.nback[k] = st.nfail[k] = 0;
    start_level_records(st);  // wloose, which the pass reads too
    if (checked_) save_level(st, 0);
    save(st, 0);
    for (;;) {
      st.moves += 1.0;
      if (!(st.moves < st.cfg.maxmoves)) {
        st.iend = kMoveLimit;
        return;
      }
      if (st.npr > st.norder) {
        st.iend = kOrderListEnd;
        return;
      }
      if (st.iok != kPlaced) {
        backtrack(st);
        if (checked_) {
          const int level = st.npr;
          const int restored = restore_level(st, out, level);
          if (!equals_copy(st, level, restored)) return;
        } else {
          restore(st, out, st.npr);
        }
      } else {
        if (st.npr != 0) {
          if (checked_ && st.npr <= kMaxOrder) {
            const uint32_t stored = st.nstamp;
            save_level(st, st.npr);
            if (st.nstamp < stored) ++compactions_;  // the store was full
          }
          save(st, st.npr);
        }
        st.npr += 1;
      }
      st.iok = kNotPlaced;
      choose_and_fill(st, out);
    }
  }

 private:
  // The working state after restore_level(level), which returned
  // `restored`, against the copy of the level the plain restore takes; the
  // slot entries of the pieces off the board are compared only where the
  // records keep them (wloose). The first difference fails the test.
  bool equals_copy(const State& st, int level, int restored) {
    const Config& c = st.cfg;
    const Board& b = st.work;
    int l = std::clamp(level, 0, kMaxOrder);
    while (l > 0 && lv_[l].test != st.ntest) --l;
    const PlainLevel& r = lv_[l];
    ++checked_restores_;
    std::string diff;
    auto differs = [&](bool d, const std::string& what) {
      if (d && diff.empty()) diff = what;
    };
    differs(restored != l, "restored level");
    differs(st.npr != l + 1, "npr");
    differs(b.npl != r.npl, "npl");
    differs(st.nscore != r.nscore, "nscore");
    for (int s = 1; s <= r.npl && s <= b.npl; ++s) {
      differs(b.ixs[s] != r.ixs[s] || b.iys[s] != r.iys[s], "cell of slot " + std::to_string(s));
      for (int k = 1; k <= 4; ++k) differs(b.nz[s][k] != r.nz[s][k], "side of slot " + std::to_string(s));
    }
    for (int x = 1; x <= c.nx; ++x)
      for (int y = 1; y <= c.ny; ++y) {
        const int p = b.nboard[x][y];
        differs(p != r.nboard[x][y], "cell " + std::to_string(x) + "," + std::to_string(y));
        if (p >= 1 && p <= c.npuz) differs(b.islot[p] != r.islot[p], "slot entry of piece " + std::to_string(p));
      }
    if (st.wloose)
      for (int p = 1; p <= c.npuz; ++p) differs(b.islot[p] != r.islot[p], "slot entry of piece " + std::to_string(p));
    for (int w = 0; w < kPieceWords; ++w) differs(st.wtaken[w] != r.taken[w], "taken pieces");
    differs(st.nscl != r.nscl || st.jscl != r.jscl, "scarce list length or next entry");
    for (int j = 1; j <= r.nscl && j <= st.nscl; ++j)
      differs(st.iscl[j] != r.iscl[j] || st.kscl[j] != r.kscl[j], "scarce entry " + std::to_string(j));
    if (diff.empty()) return true;
    ADD_FAILURE() << "test " << st.ntest << ", restore " << checked_restores_ << " of level " << level << ": " << diff;
    return false;
  }

  void save(State& st, int level) {
    if (level < 0 || level > kMaxOrder) return;
    const Config& c = st.cfg;
    const Board& b = st.work;
    PlainLevel& r = lv_[level];
    r.test = st.ntest;
    r.npl = b.npl;
    r.nscore = st.nscore;
    for (int p = 1; p <= c.npuz; ++p) r.islot[p] = b.islot[p];
    for (int s = 1; s <= b.npl; ++s) {
      r.ixs[s] = b.ixs[s];
      r.iys[s] = b.iys[s];
      for (int k = 1; k <= 4; ++k) r.nz[s][k] = b.nz[s][k];
    }
    for (int w = 0; w < kPieceWords; ++w) r.taken[w] = st.wtaken[w];
    for (int x = 1; x <= c.nx; ++x)
      for (int y = 1; y <= c.ny; ++y) r.nboard[x][y] = b.nboard[x][y];
    r.nscl = st.nscl;
    r.jscl = st.jscl;
    for (int j = 1; j <= st.nscl; ++j) {
      r.iscl[j] = st.iscl[j];
      r.kscl[j] = st.kscl[j];
    }
  }

  // The level, or the nearest lower one saved in this test (level 0 at
  // worst), as the search does.
  void restore(State& st, Out& out, int level) {
    const Config& c = st.cfg;
    Board& b = st.work;
    int l = std::clamp(level, 0, kMaxOrder);
    while (l > 0 && lv_[l].test != st.ntest) --l;
    const PlainLevel& r = lv_[l];
    b.npl = r.npl;
    st.nscore = r.nscore;
    for (int p = 1; p <= c.npuz; ++p) b.islot[p] = r.islot[p];
    for (int s = 1; s <= r.npl; ++s) {
      b.ixs[s] = r.ixs[s];
      b.iys[s] = r.iys[s];
      for (int k = 1; k <= 4; ++k) b.nz[s][k] = r.nz[s][k];
    }
    for (int w = 0; w < kPieceWords; ++w) st.wtaken[w] = r.taken[w];
    for (int x = 1; x <= c.nx; ++x)
      for (int y = 1; y <= c.ny; ++y) b.nboard[x][y] = r.nboard[x][y];
    st.nscl = r.nscl;
    st.jscl = r.jscl;
    for (int j = 1; j <= r.nscl; ++j) {
      st.iscl[j] = r.iscl[j];
      st.kscl[j] = r.kscl[j];
    }
    st.npr = l + 1;
    if (st.npr > c.npuz) out.con(FreeLine().t("0 npr > nxmax").i(st.npr));
  }

  std::vector<PlainLevel> lv_;
  bool checked_;
  int64_t checked_restores_ = 0;
  int compactions_ = 0;
};

// The driver's start-up and test loop with the plain placement phase; ends
// at the CPU budget check or a solution (these runs reach no other end).
void run_with_plain_levels(testing::FakePlatform& pf, bool checked = false) {
  StatePtr holder = make_state();
  State& st = *holder;
  PlainPlacement plain(checked);
  Out out(pf);
  out.open_listing(pf.create_file(kListingFile));
  write_banner(out);
  write_date_header(out, pf.local_time());
  st.cpu0 = static_cast<float>(pf.cpu_seconds());
  out.list("");
  out.list("");
  read_puzzle(st, out, *pf.read_file(kConfigFile), *pf.read_file(kPieceFile), *pf.read_file(kHintFile),
              *pf.read_file(kOrderFile));
  seed_from_clock(st, pf.local_time());
  const Config& c = st.cfg;
  for (;;) {
    begin_test(st);
    seed_bookkeeping(st, out);
    if (st.ntest % 10 == 0 && cpu_used(st, pf) > c.cpumax) {
      out.both(FreeLine().t("CPU time budget spent - STOP"));
      break;
    }
    test_setup(st);
    TestEnd end = TestEnd::kNext;
    if (c.ncalc >= 1) {
      end = direct_phases(st, out);
    } else {
      plain.run(st, out);
      if (st.best.npl >= c.limref) end = after_placement(st, out);
    }
    if (end == TestEnd::kSolved) {
      for (int i = 0; i < 3; ++i) out.list("");
      out.list(FreeLine().t("    CONGRATULATION !"));
      for (int i = 0; i < 3; ++i) out.con("");
      out.con(FreeLine().t("    CONGRATULATION !"));
      out.con("");
      out.con(FreeLine().t("type 1 to continue"));
      pf.console_read_line();
      break;
    }
  }
  write_date_header(out, pf.local_time());
  out.list(FreeLine().t(" Total CPU time elapsed in seconds : ").r(cpu_used(st, pf)));
  out.list("");
  out.close_listing();
}

class LevelRecords : public ::testing::TestWithParam<testing::ReviewedRun> {};

// The reviewed files are what the program writes (tests/whole_runs_test.cpp),
// so the twin is compared with them.
TEST_P(LevelRecords, WholeRunEqualsThePlainTwin) {
  const testing::ReviewedRun& run = GetParam();
  testing::FakePlatform plain = testing::platform_for(run);
  run_with_plain_levels(plain);
  const std::string dir = run.dir;
  testing::expect_matches_file(plain.listing(), dir + "/expected_listing.txt");
  testing::expect_matches_file(plain.console, dir + "/expected_console.txt");
}

TEST_P(LevelRecords, EveryRestoreOfAWholeRunEqualsTheCopy) {
  const testing::ReviewedRun& run = GetParam();
  testing::FakePlatform pf = testing::platform_for(run);
  run_with_plain_levels(pf, true);
  const std::string dir = run.dir;
  testing::expect_matches_file(pf.listing(), dir + "/expected_listing.txt");
  testing::expect_matches_file(pf.console, dir + "/expected_console.txt");
}

// Placement phases of the benchmark puzzle (16 x 16, 20000 cycles a test):
// restores of levels saved on earlier branches are common, and the tests
// store more slots than the store holds, so it is compacted.
TEST(LevelRecords, EveryRestoreOfTheBenchmarkPuzzleEqualsTheCopy) {
  testing::FakePlatform pf;
  testing::load_puzzle(pf, "../../bench/data/b16");
  pf.now = LocalTime{2026, 12, 18, 10, 0, 0};
  StatePtr holder = make_state();
  State& st = *holder;
  Out out(pf);
  read_puzzle(st, out, *pf.read_file(kConfigFile), *pf.read_file(kPieceFile), *pf.read_file(kHintFile),
              *pf.read_file(kOrderFile));
  seed_from_clock(st, pf.local_time());
  PlainPlacement checked(true);
  for (int t = 0; t < 12 && !HasFailure(); ++t) {
    begin_test(st);
    test_setup(st);
    checked.run(st, out);
  }
  EXPECT_GE(checked.compactions(), 1);
  EXPECT_GT(checked.restores_checked(), 50000);
}

// The reviewed runs that go through the placement search.
std::vector<testing::ReviewedRun> placement_runs() {
  const std::string dirs[] = {"placement4", "placement5", "placement_later", "anneal_paths", "hint_outside_slot",
                              "piece_twice_swap"};
  std::vector<testing::ReviewedRun> runs;
  for (const testing::ReviewedRun& r : testing::kReviewedRuns)
    if (std::find(std::begin(dirs), std::end(dirs), r.dir) != std::end(dirs)) runs.push_back(r);
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Reviewed, LevelRecords, ::testing::ValuesIn(placement_runs()),
                         [](const ::testing::TestParamInfo<testing::ReviewedRun>& i) {
                           return std::string(i.param.dir);
                         });

}  // namespace
}  // namespace vq
