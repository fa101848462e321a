// What a solver run with options keeps and says: the --best file of an
// earlier run kept, replaced or refused, every output checked before the
// search, listings of an earlier run named, a job's own output fault, a
// best-board write that fails during the run, and the summary.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <string>

#include "cli/run_options.h"
#include "report/board_file.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

using cli::RunOptions;
using testing::FakePlatform;
using vq::MemoryPlatform;
using testing::load_puzzle;

constexpr LocalTime kRunTime{2026, 12, 18, 10, 20, 30};

void prepare(FakePlatform& pf, const std::string& puzzle) {
  load_puzzle(pf, puzzle);
  pf.now = kRunTime;
  pf.cpu = 1.0;
  pf.cpu_step = 0.25;
}

int solve(FakePlatform& pf, const RunOptions& o) { return cli::run_solver(o, pf, nullptr); }

std::string last_line(const std::string& s) {
  const size_t end = s.size() - (s.empty() || s.back() != '\n' ? 0 : 1);
  const size_t at = s.rfind('\n', end == 0 ? 0 : end - 1);
  return s.substr(at == std::string::npos ? 0 : at + 1, end - (at == std::string::npos ? 0 : at + 1));
}

std::string best_of(const std::string& puzzle) {
  FakePlatform pf;
  prepare(pf, puzzle);
  RunOptions o;
  o.best = "best.txt";
  o.quiet = true;
  EXPECT_EQ(solve(pf, o), 0) << pf.errors;
  return pf.written["best.txt"];
}

TEST(RunResults, BestFileOfAnEarlierRunIsKeptReplacedOrRefused) {
  // The run on this puzzle reaches 19 / 24 (its final results: 16, 14, 14,
  // 13, 17, 13, 13, 19, 16).
  const std::string earlier = best_of("kicks_next");
  std::string err;
  const auto board = parse_board_file(earlier, err);
  ASSERT_TRUE(board) << err;
  ASSERT_EQ(board->matched, 19);
  ASSERT_EQ(board->fingerprint.size(), 16u);
  RunOptions o;
  o.best = "best.txt";

  {  // Not beaten (an equal score is not better): kept, and said.
    FakePlatform pf;
    prepare(pf, "kicks_next");
    pf.files["best.txt"] = earlier;
    EXPECT_EQ(solve(pf, o), 0) << pf.errors;
    EXPECT_EQ(pf.replacements["best.txt"], 0);
    EXPECT_EQ(pf.console.rfind("velquor: best.txt holds a board of this puzzle with 19 / 24 matched sides from an "
                               "earlier run; only a better board replaces it\n", 0),
              0u)
        << pf.console;
    EXPECT_EQ(last_line(pf.console),
              "velquor: best 19 / 24 matched sides, test 8, in kerbolta.imp; best.txt keeps 19 / 24 from an earlier "
              "run; 0.0 s elapsed, 1.0 s CPU; started 2026-12-18 10:20:30 with seed 74461");
  }
  {  // A worse board of the same puzzle (the corner piece turned, without
     // a score line, so that its score is counted from its cells):
     // replaced by the run's best.
    BoardFile worse = *board;
    BoardCell& c = worse.at(1, 1);
    c.rotation = (c.rotation + 2) % 4;
    std::string text = format_board_file(worse, 0, 24);
    text.erase(text.find("# score 0 / 24\n"), 15);
    FakePlatform pf;
    prepare(pf, "kicks_next");
    pf.files["best.txt"] = text;
    EXPECT_EQ(solve(pf, o), 0) << pf.errors;
    EXPECT_EQ(pf.written["best.txt"], earlier);
    EXPECT_NE(last_line(pf.console).find(", in kerbolta.imp and best.txt; "), std::string::npos) << pf.console;
  }
  // A board of another puzzle of the same size, and a file that is no
  // board file: refused before anything is written, or with --force-best
  // replaced.
  const std::string other = best_of("direct_solved");
  for (const std::string& text : {other, std::string("my notes\n")}) {
    FakePlatform pf;
    prepare(pf, "kicks_next");
    pf.files["best.txt"] = text;
    EXPECT_EQ(solve(pf, o), 1);
    const std::string why = text == other ? "best.txt holds a board of another puzzle (puzzle "
                                          : "best.txt is not a board file (its first line is not ";
    EXPECT_EQ(pf.errors.rfind("velquor: " + why, 0), 0u) << pf.errors;
    EXPECT_NE(pf.errors.find("); --force-best replaces it\n"), std::string::npos) << pf.errors;
    EXPECT_TRUE(pf.written.empty());
    EXPECT_EQ(pf.console, "");

    FakePlatform forced;
    prepare(forced, "kicks_next");
    forced.files["best.txt"] = text;
    RunOptions f = o;
    f.force_best = true;
    EXPECT_EQ(solve(forced, f), 0) << forced.errors;
    EXPECT_EQ(forced.errors.rfind("velquor: warning: " + why, 0), 0u) << forced.errors;
    EXPECT_EQ(forced.written["best.txt"], earlier);
  }
}

TEST(RunResults, OutputsAreCheckedBeforeTheSearch) {
  struct Case {
    int jobs;
    std::string best, unwritable, error;
  };
  const Case cases[] = {
      {1, "", "kerbolta.imp", "velquor: cannot create the listing kerbolta.imp in the current directory: Read-only file system"},
      {3, "", "kerbolta-2.imp", "velquor: cannot create the listing kerbolta-2.imp in the current directory: Read-only file system"},
      {2, "out/best.txt", "out/best.txt", "velquor: cannot write the best board best.txt in out: Read-only file system"},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    prepare(pf, "kicks_next");
    pf.unwritable[c.unwritable] = EROFS;
    RunOptions o;
    o.jobs = c.jobs;
    o.best = c.best;
    EXPECT_EQ(solve(pf, o), 1) << c.error;
    EXPECT_EQ(pf.errors, c.error + "\n");
    EXPECT_TRUE(pf.written.empty()) << c.error;
    EXPECT_EQ(pf.console, "");
  }
}

// A --best file that names one of the run's own listings or input files
// would replace it with the board: a usage error before anything is read
// or written, also with --force-best.
TEST(RunResults, BestFileThatIsAListingOrInputOfTheRunIsRefused) {
  struct Case {
    int jobs;
    std::string dir, best, taken;
  };
  const Case cases[] = {
      {1, "", "kerbolta.imp", "the listing kerbolta.imp"},
      {1, "runs", "./runs//kerbolta.imp", "the listing runs/kerbolta.imp"},
      {3, "runs/", "runs/kerbolta-2.imp", "the listing runs/kerbolta-2.imp"},
      {2, "", "qzpieces.txt", "the input file qzpieces.txt"},
      {1, "runs", "runs/./order.txt", "the input file runs/order.txt"},
  };
  for (const Case& c : cases) {
    for (const bool force : {false, true}) {
      FakePlatform pf;
      prepare(pf, "kicks_next");
      RunOptions o;
      o.jobs = c.jobs;
      o.dir = c.dir;
      o.best = c.best;
      o.force_best = force;
      EXPECT_EQ(solve(pf, o), 2) << c.best;
      EXPECT_EQ(pf.errors, "velquor: --best: " + c.best + " is " + c.taken +
                               " of this run; name another file\nrun with --help for more\n");
      EXPECT_TRUE(pf.written.empty()) << c.best;
    }
  }
  // Another job count's listing is no listing of this run: the keeper reads it.
  FakePlatform pf;
  prepare(pf, "kicks_next");
  pf.files["kerbolta-2.imp"] = "an earlier listing\n";
  RunOptions o;
  o.best = "kerbolta-2.imp";
  EXPECT_EQ(solve(pf, o), 1);
  EXPECT_EQ(pf.errors.rfind("velquor: kerbolta-2.imp is not a board file", 0), 0u) << pf.errors;
}

// A --best file that exists but cannot be read may hold a better board:
// refused before the search, --force-best or not.
TEST(RunResults, BestFileThatCannotBeReadIsRefused) {
  for (const bool force : {false, true}) {
    FakePlatform pf;
    prepare(pf, "kicks_next");
    pf.unreadable["runs/best.txt"] = EIO;
    RunOptions o;
    o.jobs = 2;
    o.best = "runs/best.txt";
    o.force_best = force;
    EXPECT_EQ(solve(pf, o), 1);
    EXPECT_EQ(pf.errors, "velquor: cannot read the best board best.txt in runs: Input/output error\n");
    EXPECT_TRUE(pf.written.empty());
    EXPECT_EQ(pf.console, "");
  }
}

TEST(RunResults, ListingsOfAnEarlierRunAreNamed) {
  struct Case {
    int jobs;
    std::string dir;
    std::vector<std::string> present;
    std::string warning;  // "" = none
  };
  const Case cases[] = {
      {2, "", {"kerbolta.imp", "kerbolta-1.imp", "kerbolta-2.imp", "kerbolta-3.imp", "kerbolta-10.imp", "kerbolta-x.imp"},
       "velquor: warning: kerbolta.imp, kerbolta-3.imp and kerbolta-10.imp in the current directory are listings of an "
       "earlier run, not rewritten by this one\n"},
      {1, "runs", {"runs/kerbolta.imp", "runs/kerbolta-1.imp"},
       "velquor: warning: kerbolta-1.imp in runs is a listing of an earlier run, not rewritten by this one\n"},
      {2, "", {"kerbolta-1.imp", "kerbolta-2.imp"}, ""},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    prepare(pf, "kicks_next");
    if (!c.dir.empty())
      for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "order.txt"})
        pf.files[c.dir + "/" + f] = pf.files[f];
    for (const std::string& f : c.present) pf.files[f] = "an earlier listing\n";
    RunOptions o;
    o.jobs = c.jobs;
    o.dir = c.dir;
    o.quiet = true;
    EXPECT_EQ(solve(pf, o), 0) << pf.errors;
    EXPECT_EQ(pf.errors, c.warning);
    for (const std::string& f : c.present) {
      if (c.warning.find(f.substr(f.find('/') + 1) + " ") == std::string::npos) continue;
      EXPECT_FALSE(pf.written.count(f)) << f;
    }
  }
}

// Under -j a job's own listing that fails is reported with its own file;
// the other job runs to its end; the run exits with 1.
TEST(RunResults, JobsOwnOutputFaultNamesItsFile) {
  FakePlatform pf;
  prepare(pf, "kicks_next");
  pf.fail_after_lines_of["kerbolta-2.imp"] = 60;
  RunOptions o;
  o.jobs = 2;
  o.seed = 74461;
  o.quiet = true;
  EXPECT_EQ(solve(pf, o), 1);
  EXPECT_EQ(pf.errors,
            "[2] velquor: cannot write the listing kerbolta-2.imp in the current directory: No space left on device\n");
  const std::string& first = pf.written["kerbolta-1.imp"];
  EXPECT_NE(first.find(" CPU time budget spent - STOP"), std::string::npos);
  EXPECT_EQ(last_line(pf.console).rfind("velquor: best ", 0), 0u) << pf.console;
}

// The listing handed to its file at a test's end (a flush; on a full disk
// the line writes before it may all have gone into the buffer) that fails
// is named in the same way, with its own file and the reason.
TEST(RunResults, JobsListingFlushFaultNamesItsFile) {
  FakePlatform pf;
  prepare(pf, "kicks_next");
  pf.fail_flush_of.insert("kerbolta-1.imp");
  RunOptions o;
  o.jobs = 2;
  o.seed = 74461;
  o.quiet = true;
  EXPECT_EQ(solve(pf, o), 1);
  EXPECT_EQ(pf.errors,
            "[1] velquor: cannot write the listing kerbolta-1.imp in the current directory: No space left on device\n");
}

// A best-board write that fails during the run ends every job ("Output
// error - STOP") with exit status 1 and one message.
TEST(RunResults, BestBoardWriteThatFailsLaterEndsTheRun) {
  FakePlatform pf;
  prepare(pf, "kicks_next");
  pf.replacements_left = 1;
  RunOptions o;
  o.jobs = 2;
  o.seed = 74461;
  o.best = "best.txt";
  o.quiet = true;
  EXPECT_EQ(solve(pf, o), 1);
  EXPECT_EQ(pf.errors, "velquor: cannot write the best board best.txt in the current directory: No space left on device\n");
  int stopped = 0;
  for (const char* l : {"kerbolta-1.imp", "kerbolta-2.imp"})
    stopped += pf.written[l].find("\n Output error - STOP\n\n") != std::string::npos;
  EXPECT_GE(stopped, 1);
  EXPECT_EQ(pf.replacements["best.txt"], 1);
}

// After a solution the status line is cleared before the wait for the
// answer and not drawn again over it; the prompt is written once.
TEST(RunResults, StatusLineStopsBeforeThePrompt) {
  struct Terminal : MemoryPlatform {
    std::atomic<bool> waiting{false};
    int drawn_while_waiting = 0;  // written by the launcher thread under the runner's lock
    void console_read_line() override {
      waiting = true;
      // Long enough for the status line to be redrawn twice if it were not stopped.
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      MemoryPlatform::console_read_line();
    }
    bool status_write(std::string_view text) override {
      if (waiting && !text.empty()) ++drawn_while_waiting;
      return MemoryPlatform::status_write(text);
    }
  } pf;
  prepare(pf, "jobs5");
  pf.cpu_step = 0.0;
  pf.status_terminal = true;
  RunOptions o;
  o.jobs = 4;
  o.seed = 5;
  EXPECT_EQ(solve(pf, o), 0);
  EXPECT_EQ(pf.console_reads, 1);
  EXPECT_EQ(pf.drawn_while_waiting, 0);
  EXPECT_EQ(pf.console.find("type 1 to continue"), pf.console.rfind("type 1 to continue"));
}

}  // namespace
}  // namespace vq
