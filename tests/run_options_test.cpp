// Whole runs with the options of a solver run, in memory: the time of day,
// the seed, the directory, several jobs, the time limit, an interruption,
// the best-board file and the quiet run.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "base/geometry.h"
#include "cli/run_options.h"
#include "report/board_file.h"
#include "run/driver.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

using cli::RunOptions;
using testing::FakePlatform;
using testing::load_puzzle;

constexpr LocalTime kRunTime{2026, 12, 18, 10, 20, 30};
constexpr int32_t kRunTimeSeed = 2 * (10 * 3600 + 20 * 60 + 30) + 1;

void clock_at(FakePlatform& pf, LocalTime t) {
  pf.now = t;
  pf.cpu = 1.0;
  pf.cpu_step = 0.25;
}

int solve(FakePlatform& pf, const RunOptions& o, const std::atomic<int>* interrupt = nullptr) {
  return cli::run_solver(o, pf, interrupt);
}

// The text with the time of the date-and-time lines ("HH hour MM min SS
// Sec ", 22 characters) replaced by "T".
std::string without_clock(const std::string& s) {
  std::string r;
  size_t from = 0;
  for (size_t at = s.find(" hour ", 2); at != std::string::npos; at = s.find(" hour ", from + 2)) {
    r.append(s, from, at - 2 - from);
    r.push_back('T');
    from = at + 20;
  }
  r.append(s, from, std::string::npos);
  return r;
}

// The last n lines of a text that ends with a line end.
std::vector<std::string> last_lines(const std::string& s, size_t n) {
  std::vector<std::string> all;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) all.push_back(l);
  if (all.size() > n) all.erase(all.begin(), all.end() - static_cast<long>(n));
  return all;
}

std::string tail(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }

// The last lines of a listing stopped from outside its test loop.
std::string stop_tail(const std::string& line) { return " " + line + "\n\n"; }

// The console of a run with options without its last line, the summary
// ("velquor: best ..."), which a plain run does not write; `summary` gets it.
std::string without_summary(const std::string& console, std::string* summary = nullptr) {
  const size_t at = console.rfind("\nvelquor: ");
  const size_t from = console.rfind("velquor: ", 0) == 0 && at == std::string::npos ? 0 : at + 1;
  EXPECT_TRUE(at != std::string::npos || from == 0) << console;
  if (summary) *summary = console.substr(from);
  return console.substr(0, from);
}

// Replaces the configuration line that starts with `starts_with`.
void set_config_line(FakePlatform& pf, const std::string& starts_with, const std::string& text) {
  std::string& cfg = pf.files["config-velquor.txt"];
  size_t b = cfg.find("\n" + starts_with);
  ASSERT_NE(b, std::string::npos) << starts_with;
  cfg.replace(b + 1, cfg.find('\n', b + 1) - b - 1, text);
}

// A run with --time T on a clock that shows another time gives the listing
// and console of a plain run started at T.
TEST(RunOptions, TimeGivesTheRunStartedAtThatTime) {
  FakePlatform plain;
  load_puzzle(plain, "kicks_next");
  clock_at(plain, kRunTime);
  ASSERT_EQ(run_program(plain), 0);

  FakePlatform timed;
  load_puzzle(timed, "kicks_next");
  clock_at(timed, LocalTime{2026, 12, 18, 3, 4, 5});
  RunOptions o;
  o.time = cli::ClockTime{10, 20, 30};
  EXPECT_EQ(solve(timed, o), 0);
  EXPECT_EQ(timed.listing(), plain.listing());
  std::string summary;
  EXPECT_EQ(without_summary(timed.console, &summary), plain.console);
  EXPECT_EQ(summary,
            "velquor: best 19 / 24 matched sides, test 8, in kerbolta.imp; 0.0 s elapsed, 1.0 s CPU; started "
            "2026-12-18 10:20:30 with seed " + std::to_string(kRunTimeSeed) + "\n");
}

// --seed replaces the seed of the clock; the date headers still show the
// clock, and the same seed gives the same listing at any time.
TEST(RunOptions, SeedGivesTheSameRunAtAnyTime) {
  FakePlatform plain;
  load_puzzle(plain, "kicks_next");
  clock_at(plain, kRunTime);
  ASSERT_EQ(run_program(plain), 0);

  RunOptions o;
  o.seed = kRunTimeSeed;
  std::string listings[2];
  for (int i = 0; i < 2; ++i) {
    FakePlatform pf;
    load_puzzle(pf, "kicks_next");
    clock_at(pf, LocalTime{2026, 12, 18, 3 + i, 4, 5});
    EXPECT_EQ(solve(pf, o), 0);
    EXPECT_NE(pf.listing().find(i == 0 ? "  3 hour  4 min  5 Sec " : "  4 hour  4 min  5 Sec "), std::string::npos);
    EXPECT_EQ(without_clock(pf.listing()), without_clock(plain.listing()));
    listings[i] = without_clock(pf.listing());
  }
  EXPECT_EQ(listings[0], listings[1]);
  // a different seed gives a different run
  FakePlatform other;
  load_puzzle(other, "kicks_next");
  clock_at(other, kRunTime);
  o.seed = kRunTimeSeed + 2;
  EXPECT_EQ(solve(other, o), 0);
  EXPECT_NE(other.listing(), plain.listing());
}

// -d reads the input from the directory and writes the listing there.
TEST(RunOptions, DirectoryHoldsTheInputAndTheListing) {
  FakePlatform plain, in_dir;
  load_puzzle(plain, "kicks_next");
  clock_at(plain, kRunTime);
  ASSERT_EQ(run_program(plain), 0);
  for (const auto& [name, text] : plain.files) in_dir.files["puzzles/p1/" + name] = text;
  clock_at(in_dir, kRunTime);
  RunOptions o;
  o.dir = "puzzles/p1";
  EXPECT_EQ(solve(in_dir, o), 0);
  EXPECT_EQ(in_dir.written.count("kerbolta.imp"), 0u);
  EXPECT_EQ(in_dir.written["puzzles/p1/kerbolta.imp"], plain.listing());
}

// A listing that cannot be created: the message names the job's own file,
// the directory it was to go in and the system's reason; exit status 1.
TEST(RunOptions, ListingThatCannotBeCreatedIsNamedWithItsDirectory) {
  for (int jobs : {1, 2}) {
    FakePlatform pf;
    FakePlatform plain;
    load_puzzle(plain, "kicks_next");
    for (const auto& [name, text] : plain.files) pf.files["puzzles/p1/" + name] = text;
    clock_at(pf, kRunTime);
    pf.fail_listing = true;
    RunOptions o;
    o.dir = "puzzles/p1";
    o.jobs = jobs;
    o.seed = 7;
    EXPECT_EQ(solve(pf, o), 1) << jobs;
    if (jobs == 1) {
      EXPECT_EQ(pf.errors, "velquor: cannot create the listing kerbolta.imp in puzzles/p1: Permission denied\n");
    } else {
      for (int k = 1; k <= 2; ++k) {
        const std::string k_ = std::to_string(k);
        EXPECT_NE(pf.errors.find("[" + k_ + "] velquor: cannot create the listing kerbolta-" + k_ +
                                 ".imp in puzzles/p1: Permission denied\n"),
                  std::string::npos)
            << pf.errors;
      }
    }
  }
}

// Four jobs on a small solvable puzzle: one solves it and the others stop
// at their next check; every listing is whole, the answer after the
// solution is read once, each job's console lines carry its number.
TEST(RunOptions, FourJobsStopWhenOneSolves) {
  FakePlatform pf;
  load_puzzle(pf, "jobs5");
  clock_at(pf, kRunTime);
  pf.cpu_step = 0.0;  // the budget is never spent
  RunOptions o;
  o.jobs = 4;
  o.seed = 5;
  EXPECT_EQ(solve(pf, o), 0);
  EXPECT_EQ(pf.console_reads, 1);
  EXPECT_EQ(pf.errors, "");
  EXPECT_EQ(pf.written.count("kerbolta.imp"), 0u);
  int solved = 0;
  std::vector<int> solvers;
  for (int k = 1; k <= 4; ++k) {
    const std::string& l = pf.written["kerbolta-" + std::to_string(k) + ".imp"];
    SCOPED_TRACE(k);
    // banner and start-up of a run of its own, from its own seed
    EXPECT_EQ(l.rfind("\n " + std::string(65, '='), 0), 0u);
    EXPECT_NE(l.find("  Total CPU time elapsed in seconds :"), std::string::npos);
    EXPECT_EQ(tail(l, 2), "\n\n");
    if (l.find("    CONGRATULATION !") != std::string::npos) {
      ++solved;
      solvers.push_back(k);
    }
  }
  EXPECT_GE(solved, 1);
  for (int k = 1; k <= 4; ++k) {
    const std::string& l = pf.written["kerbolta-" + std::to_string(k) + ".imp"];
    if (l.find("    CONGRATULATION !") != std::string::npos) continue;
    // stopped by a job that solved: the stop line, the date, the CPU time
    const auto end = last_lines(l, 6);
    ASSERT_EQ(end.size(), 6u);
    ASSERT_EQ(end[0].rfind(" Solved by job ", 0), 0u) << tail(l, 300);
    EXPECT_EQ(end[0].substr(16), " - STOP");
    EXPECT_EQ(end[2].substr(end[2].size() - 4), "Sec ");
    EXPECT_EQ(end[4].rfind("  Total CPU time elapsed in seconds :", 0), 0u);
    const int by = end[0][15] - '0';
    EXPECT_NE(std::find(solvers.begin(), solvers.end(), by), solvers.end()) << by;
  }
  std::string summary;
  std::istringstream lines(without_summary(pf.console, &summary));
  std::string line;
  while (std::getline(lines, line))
    EXPECT_TRUE(line.size() >= 4 && line[0] == '[' && line[1] >= '1' && line[1] <= '4' && line.substr(2, 2) == "] ")
        << line;
  // One prompt, by the job that solved first; the summary names it.
  size_t prompts = 0;
  for (size_t at = pf.console.find("type 1 to continue"); at != std::string::npos;
       at = pf.console.find("type 1 to continue", at + 1))
    ++prompts;
  EXPECT_EQ(prompts, 1u);
  ASSERT_EQ(summary.rfind("velquor: solved, 40 / 40 matched sides, job ", 0), 0u) << summary;
  const int first = summary[44] - '0';
  EXPECT_NE(std::find(solvers.begin(), solvers.end(), first), solvers.end()) << summary;
  EXPECT_NE(summary.find(", in kerbolta-" + std::to_string(first) + ".imp; "), std::string::npos) << summary;
  EXPECT_NE(summary.find(" with seed 5 for job 1\n"), std::string::npos) << summary;

  // Job 1 starts from --seed; job K from the seed derived from it, so a job
  // alone with that seed repeats its listing up to its end.
  EXPECT_EQ(cli::job_seed(5, 1), 5);
  for (int k : solvers) {
    FakePlatform alone;
    load_puzzle(alone, "jobs5");
    clock_at(alone, kRunTime);
    alone.cpu_step = 0.0;
    RunOptions one;
    one.seed = cli::job_seed(5, k);
    EXPECT_EQ(solve(alone, one), 0);
    EXPECT_EQ(alone.listing(), pf.written["kerbolta-" + std::to_string(k) + ".imp"]) << k;
  }
}

TEST(RunOptions, JobSeedsAreDistinctAndInRange) {
  std::set<int32_t> seen;
  for (int32_t first : {1, 172799, 2147483646})
    for (int k = 1; k <= cli::kMaxJobs; ++k) {
      int32_t s = cli::job_seed(first, k);
      EXPECT_GE(s, 1);
      EXPECT_LE(s, 2147483646);
      seen.insert(s);
    }
  EXPECT_EQ(seen.size(), 3u * cli::kMaxJobs);
}

// --time-limit ends a run that would go on for a long time inside the phase
// that is running, with the stop line, the date header and the CPU time.
// The fake wall clock advances at every reading, so the stop comes at the
// same reading every time.
TEST(RunOptions, TimeLimitEndsALongPhase) {
  struct Case {
    const char* name;
    const char* dir;
    const char* line;  // the start of the line of cpumax, maxmoves, iverb
    const char* text;  // that line with a move limit that makes a test endless
    bool unsolvable;   // a figure that shows once: the kicks never solve it
    const char* never; // a line that the phase writes at its end (nullptr: none)
  };
  const Case cases[] = {
      {"placement phase", "startup", "0 1000 1", "1000 1e15 1", false, nullptr},
      {"annealing phase", "anneal_paths", "0.0 1 1", "1000 1 1", false, "   edges,..."},
      {"kick phase", "kicks_next", "0.0 12 1", "1000 1e15 1", true, "   edges,..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listings[2];
    for (int i = 0; i < 2; ++i) {
      FakePlatform pf;
      load_puzzle(pf, c.dir);
      set_config_line(pf, c.line, c.text);
      if (c.unsolvable) {
        std::string& pieces = pf.files["qzpieces.txt"];
        pieces.replace(pieces.rfind("6 6 4 4"), 7, "6 6 4 9");
      }
      clock_at(pf, kRunTime);
      pf.wall_step = 0.01;
      RunOptions o;
      o.time_limit = 0.5;
      EXPECT_EQ(solve(pf, o), 0);
      const std::string& l = pf.listing();
      EXPECT_NE(l.find(" Time limit reached - STOP\n\n 18-Dec-2026     10 hour 20 min 30 Sec \n\n"
                       "  Total CPU time elapsed in seconds :"),
                std::string::npos)
          << tail(l, 400);
      EXPECT_EQ(tail(l, 2), "\n\n");
      EXPECT_EQ(tail(without_summary(pf.console), 27), " Time limit reached - STOP\n");
      // stopped inside the first test, before the end of the phase
      EXPECT_EQ(l.find("Next attempt"), std::string::npos);
      if (c.never) {
        EXPECT_EQ(l.find(c.never), std::string::npos);
      }
      listings[i] = l;
    }
    EXPECT_EQ(listings[0], listings[1]);
  }
}

// A signal noted by the handler (or a closed standard output, SIGPIPE) ends
// the run at the next check with a whole listing and the exit status
// 128 + the signal.
TEST(RunOptions, InterruptionEndsTheRunWithAWholeListing) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    FakePlatform pf;
    load_puzzle(pf, "startup");
    set_config_line(pf, "0 1000 1", "1000 1e15 1");
    clock_at(pf, kRunTime);
    std::atomic<int> flag{sig};
    EXPECT_EQ(solve(pf, RunOptions{}, &flag), 128 + sig);
    const std::string& l = pf.listing();
    const std::string want = stop_tail("Interrupted - STOP") +
                             " 18-Dec-2026     10 hour 20 min 30 Sec \n\n"
                             "  Total CPU time elapsed in seconds :   0.2500000    \n\n";
    EXPECT_EQ(tail(l, want.size()), want);
  }
}

// Sides shown on board side k by a piece in a board-file cell.
int shown(const FakePlatform& pf, const BoardCell& c, int k) {
  std::istringstream in(pf.files.at("qzpieces.txt"));
  std::string line;
  for (int p = 1; p <= c.piece; ++p) std::getline(in, line);
  std::istringstream v(line);
  int z[5] = {0, 0, 0, 0, 0};
  v >> z[1] >> z[2] >> z[3] >> z[4];
  return z[((k - 1 - c.rotation) % 4 + 4) % 4 + 1];
}

// --best writes the board of every final result that beats the best one so
// far, whole, with the seed, the test and the options that reproduce it;
// the rotations are those the board shows, so that its score can be checked
// against the piece file.
TEST(RunOptions, BestBoardFileFollowsTheBestFinalResult) {
  FakePlatform pf;
  load_puzzle(pf, "kicks_next");
  clock_at(pf, kRunTime);
  RunOptions o;
  o.best = "out/best.txt";
  EXPECT_EQ(solve(pf, o), 0);
  // the score of every final result, in order: "   edges,...  N  ntest"
  // (calculation type 2: no annealing phase writes such a line)
  std::vector<int> scores;
  std::istringstream lines(pf.listing());
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("   edges,...", 0) == 0) scores.push_back(std::stoi(line.substr(12, 4)));
  ASSERT_FALSE(scores.empty());
  int improvements = 0, best = -1;
  for (int s : scores)
    if (s > best) {
      best = s;
      ++improvements;
    }
  ASSERT_EQ(pf.written.count("out/best.txt"), 1u);
  EXPECT_GE(pf.replacements["out/best.txt"], 1);
  EXPECT_LE(pf.replacements["out/best.txt"], improvements);
  std::string err;
  auto b = parse_board_file(pf.written["out/best.txt"], err);
  ASSERT_TRUE(b) << err;
  EXPECT_EQ(b->nx, 4);
  EXPECT_EQ(b->total, 24);
  EXPECT_EQ(b->matched, best);
  // the matched sides of the board as the file gives it
  int matched = 0;
  for (int row = 1; row <= 4; ++row)
    for (int col = 1; col <= 4; ++col) {
      if (col < 4) matched += shown(pf, b->at(col, row), 2) == shown(pf, b->at(col + 1, row), 4);
      if (row < 4) matched += shown(pf, b->at(col, row), 3) == shown(pf, b->at(col, row + 1), 1);
    }
  EXPECT_EQ(matched, best);
  ASSERT_EQ(b->comments.size(), 3u);
  EXPECT_EQ(b->comments[0], "seed " + std::to_string(kRunTimeSeed));
  EXPECT_TRUE(b->comments[1].size() == 6 && b->comments[1].rfind("test ", 0) == 0 && b->comments[1][5] >= '1' &&
              b->comments[1][5] <= '9')
      << b->comments[1];
  EXPECT_EQ(b->comments[2], "reproduce: velquor --seed " + std::to_string(kRunTimeSeed) + " --time 10:20:30");
}

// --quiet: no console lines, and no wait for the answer after a solution.
TEST(RunOptions, QuietRunWritesNoConsoleLines) {
  FakePlatform plain, quiet;
  for (FakePlatform* pf : {&plain, &quiet}) {
    load_puzzle(*pf, "direct_solved");
    clock_at(*pf, kRunTime);
  }
  ASSERT_EQ(run_program(plain), 0);
  RunOptions o;
  o.quiet = true;
  EXPECT_EQ(solve(quiet, o), 0);
  // The summary alone.
  EXPECT_EQ(quiet.console,
            "velquor: solved, 24 / 24 matched sides, test 1, in kerbolta.imp; 0.0 s elapsed, 0.8 s CPU; started "
            "2026-12-18 10:20:30 with seed " + std::to_string(kRunTimeSeed) + "\n");
  EXPECT_EQ(quiet.console_reads, 0);
  EXPECT_EQ(plain.console_reads, 1);
  EXPECT_EQ(quiet.listing(), plain.listing());
}

// The status line is cleared before a console line only when standard
// output is the terminal that shows it; before an error line always. A run
// of 10 tests whose console lines come slowly, so that the status line is
// drawn several times while they come.
TEST(RunOptions, StatusLineClearedOnlyForLinesOnItsTerminal) {
  struct Recorder : FakePlatform {
    std::vector<char> events;  // 'd' status drawn, 'x' status cleared, 'c' console line, 'e' error line
    bool status_write(std::string_view text) override {
      events.push_back(text.empty() ? 'x' : 'd');
      return FakePlatform::status_write(text);
    }
    void console_write(std::string_view line) override {
      events.push_back('c');
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      FakePlatform::console_write(line);
    }
  };
  for (bool console_terminal : {true, false}) {
    SCOPED_TRACE(console_terminal);
    Recorder pf;
    load_puzzle(pf, "long_kicks");  // ends at test 10 (CPU budget 0)
    pf.status_terminal = true;
    pf.console_terminal = console_terminal;
    RunOptions o;
    o.seed = 5;
    EXPECT_EQ(solve(pf, o), 0);
    const std::string ev(pf.events.begin(), pf.events.end());
    const size_t first = ev.find('d'), last = ev.rfind('d');
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(first, last) << "drawn once only: " << ev;
    // between the first and the last drawing: a console line right after a
    // drawing only when the console is not on the status line's terminal
    const std::string middle = ev.substr(first, last - first);
    EXPECT_EQ(middle.find("dc") == std::string::npos, console_terminal) << ev;
    EXPECT_EQ(middle.find("dxc") != std::string::npos, console_terminal) << ev;
    EXPECT_NE(ev.find('x', last), std::string::npos);  // cleared at the end of the run
  }
}

}  // namespace
}  // namespace vq
