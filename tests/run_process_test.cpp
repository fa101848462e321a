// The built program as a process: usage errors, the console flushed line by
// line into a file, SIGINT and SIGTERM, the wait for the answer after a
// solution, and the cluster scripts (the GNU parallel recipe with local
// jobs, the Slurm array script with its variables set by hand).
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "report/board_file.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/velquor-process-XXXXXX";
    EXPECT_NE(mkdtemp(tmpl), nullptr);
    path = tmpl;
  }
  ~TempDir() { fs::remove_all(path); }
};

// Copies the puzzle tests/data/<name> into dir; `config` replaces the
// configuration line that starts with its first part.
void put_puzzle(const fs::path& dir, const std::string& name,
                std::pair<std::string, std::string> config = {}) {
  fs::create_directories(dir);
  for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "order.txt"}) {
    std::string text = testing::read_data(name + "/" + f);
    if (std::string(f) == "config-velquor.txt" && !config.first.empty()) {
      size_t b = text.find("\n" + config.first);
      EXPECT_NE(b, std::string::npos);
      text.replace(b + 1, text.find('\n', b + 1) - b - 1, config.second);
    }
    std::ofstream(dir / f, std::ios::binary) << text;
  }
}

// The program started with its standard output and error in files and its
// standard input a pipe that stays open until close_input().
class Program {
 public:
  Program(const std::vector<std::string>& args, const fs::path& dir) : out_(dir / "stdout"), err_(dir / "stderr") {
    std::vector<std::string> all{VELQUOR_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const std::string out = out_.string(), err = err_.string();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[0]);
    input_ = fds[1];
  }
  ~Program() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close_input();
  }
  void signal(int sig) { kill(pid_, sig); }
  void close_input() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  std::string out() const { return slurp(out_); }
  std::string err() const { return slurp(err_); }
  // Waits until the standard output holds `text`.
  bool wait_for_output(const std::string& text, std::chrono::milliseconds limit = 20s) {
    for (auto t = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - t < limit;) {
      if (out().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // The exit status, or -1 when the program is still running after `limit`.
  int wait_exit(std::chrono::milliseconds limit = 20s) {
    for (auto t = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - t < limit;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
  int input_ = -1;
  bool done_ = false;
};

// True when the text ends with `line`, an empty line, the date-and-time
// line, an empty line, the CPU line and an empty line.
bool ends_with_closing(const std::string& s, const std::string& line) {
  std::vector<std::string> all;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) all.push_back(l);
  if (all.size() < 6) return false;
  const auto e = all.end() - 6;
  return e[0] == line && e[1].empty() && e[2].size() > 30 && e[2].substr(e[2].size() - 4) == "Sec " && e[3].empty() &&
         e[4].rfind("  Total CPU time elapsed in seconds :", 0) == 0 && e[5].empty();
}

// An unknown option, a missing, malformed or out-of-range value, of the
// solver run and of every subcommand: one line naming the fault, then
// "run with --help for more" (not the whole usage, which would push the
// error off a small screen), on standard error; exit status 2, and no
// output directory made.
TEST(Process, UsageErrors) {
  TempDir t;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string out = (t.path / "out").string();
  const std::string list = VELQUOR_TEST_DATA "/../../examples/lists/em_7_3_6.txt";
  // generate OUT --size 4x4 with these colours and options
  auto gen = [&out](const std::string& border, const std::string& inner, std::initializer_list<std::string> more) {
    std::vector<std::string> a = {"generate", out, "--size", "4x4", "--border-colours", border, "--inner-colours", inner};
    a.insert(a.end(), more);
    return a;
  };
  const std::string u64 = "0..18446744073709551615";
  const Case cases[] = {
      {gen("2", "3", {"--seed", "-3"}), "velquor generate: --seed: expected a whole number " + u64 + ", got '-3'"},
      {gen("2", "3", {"--seed", "99999999999999999999999"}),
       "velquor generate: --seed: expected a whole number " + u64 + ", got '99999999999999999999999'"},
      {gen("2", "3", {"--seed", "1e3"}), "velquor generate: --seed: expected a whole number " + u64 + ", got '1e3'"},
      {gen("2", "3", {"--hints", "99999999999999999999"}),
       "velquor generate: --hints: expected a whole number 0..2147483647, got '99999999999999999999'"},
      {gen("2", "3", {"--hints", "-1"}), "velquor generate: --hints: expected a whole number 0..2147483647, got '-1'"},
      {gen("2", "3", {"--hints", "5"}), "velquor generate: --hints must be 0..4 (hints go on inner cells)"},
      {gen("99999999999", "3", {}),
       "velquor generate: --border-colours: expected a whole number 0..2147483647, got '99999999999'"},
      {gen("2", "0", {}), "velquor generate: --border-colours and --inner-colours must be at least 1"},
      {gen("20", "10", {}), "velquor generate: --border-colours plus --inner-colours must be at most 29"},
      {{"generate", out, "--size", "40x40", "--border-colours", "2", "--inner-colours", "3"},
       "velquor generate: --size 40x40: columns and rows must be 2..16"},
      {{"import", list, out, "--shuffle", "-1"}, "velquor import: --shuffle: expected a whole number " + u64 + ", got '-1'"},
      {{"import", list, out, "--shuffle", "18446744073709551616"},
       "velquor import: --shuffle: expected a whole number " + u64 + ", got '18446744073709551616'"},
      {{"import", list, out, "--hint", "1,2"}, "velquor import: --hint 1,2: expected PIECE,COL,ROW,ROT"},
      {{"import", list, out, "--size", "3"}, "velquor import: --size 3: expected WxH"},
      {{"import", list, out, "--order", "diagonal"}, "velquor import: --order diagonal: expected rows, spiral or border-first"},
      {{"import", list, out, "--set", "maxmoves=lots"}, "velquor import: --set maxmoves=lots: maxmoves must be a number"},
      {{"exact", "--limit", "99999999999999999999"},
       "velquor exact: --limit: expected a whole number 1..9223372036854775807, got '99999999999999999999'"},
      {{"exact", "--limit", "0"}, "velquor exact: --limit: expected a whole number 1..9223372036854775807, got '0'"},
      {{"exact", "--time-limit", "nan"}, "velquor exact: --time-limit: expected a number of seconds 0 or more, got 'nan'"},
      {{"exact", "--time-limit", "inf"}, "velquor exact: --time-limit: expected a number of seconds 0 or more, got 'inf'"},
      {{"exact", "--time-limit", "-1"}, "velquor exact: --time-limit: expected a number of seconds 0 or more, got '-1'"},
      {{"exact", "--time-limit", "1e999"}, "velquor exact: --time-limit: expected a number of seconds 0 or more, got '1e999'"},
      {{"exact", "-j", "4097"}, "velquor exact: --jobs: expected a whole number 0..4096, got '4097'"},
      {{"exact", "-j", "-1"}, "velquor exact: --jobs: expected a whole number 0..4096, got '-1'"},
      {{"exact", "--part", "0/2"}, "velquor exact: --part: expected K/N with 1 <= K <= N <= 65536, got 0/2"},
      {{"check", "a", "b"}, "velquor check: The following argument was not expected: b"},
      {{"view", "--bogus"}, "velquor view: The following argument was not expected: --bogus"},
      {{"bench", "extra"}, "velquor bench: The following argument was not expected: extra"},
      {{"--bogus"}, "velquor: The following argument was not expected: --bogus"},
      {{"--seed"}, "velquor: --seed: 1 required N missing"},
      {{"--seed", "0"}, "velquor: --seed: Value 0 not in range 1 to 2147483646"},
      {{"--seed", "2147483647"}, "velquor: --seed: Value 2147483647 not in range 1 to 2147483646"},
      {{"--seed", "x"}, "velquor: --seed: Value x not in range 1 to 2147483646"},
      {{"--time", "7:00:00"}, "velquor: --time: expected HH:MM:SS, got '7:00:00'"},
      {{"--time", "24:00:00"}, "velquor: --time: expected HH:MM:SS, got '24:00:00'"},
      {{"--time-limit", "0"}, "velquor: --time-limit: expected a number of seconds above 0, got '0'"},
      {{"--time-limit", "1s"}, "velquor: --time-limit: expected a number of seconds above 0, got '1s'"},
      {{"--time-limit", "nan"}, "velquor: --time-limit: expected a number of seconds above 0, got 'nan'"},
      {{"--time-limit", "inf"}, "velquor: --time-limit: expected a number of seconds above 0, got 'inf'"},
      {{"--seed", "99999999999999999999"}, "velquor: --seed: Value 99999999999999999999 not in range 1 to 2147483646"},
      {{"-j", "-1"}, "velquor: --jobs: Value -1 not in range 0 to 256"},
      {{"-j", "257"}, "velquor: --jobs: Value 257 not in range 0 to 256"},
      {{"-d", (t.path / "none").string()}, "velquor: --dir: Directory does not exist: "},
      {{"--seed", "5", "check"}, "velquor check: --seed: applies to a solver run, not to the subcommand check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Program p(c.args, t.path);
    EXPECT_EQ(p.wait_exit(), 2);
    const std::string err = p.err();
    const size_t eol = err.find('\n');
    EXPECT_EQ(err.substr(0, eol).rfind(c.message, 0), 0u) << err.substr(0, 200);
    EXPECT_EQ(err.substr(eol + 1), "run with --help for more\n");
    EXPECT_EQ(p.out(), "");
    EXPECT_FALSE(fs::exists(out));
  }
  for (const char* help : {"-h", "--help"}) {
    Program p({help}, t.path);
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_NE(p.out().find("--time-limit SECONDS"), std::string::npos);
  }
  Program v({"-V"}, t.path);
  EXPECT_EQ(v.wait_exit(), 0);
  EXPECT_EQ(v.out().rfind("velquor ", 0), 0u);
}

// The first SIGINT or SIGTERM ends the run at the next check: the listing
// is closed whole with "Interrupted - STOP", the date and the CPU time, and
// the exit status tells the signal. The console reaches the file line by
// line (the test waits for the first lines before it sends the signal).
TEST(Process, SignalEndsTheRunWithAWholeListing) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    TempDir t;
    put_puzzle(t.path / "p", "startup", {"0 1000 1", "1000 1e15 1"});
    Program p({"-d", (t.path / "p").string()}, t.path);
    ASSERT_TRUE(p.wait_for_output(" Number of different figures + corners")) << p.err();
    p.signal(sig);
    EXPECT_EQ(p.wait_exit(), 128 + sig);
    const std::string l = slurp(t.path / "p" / "kerbolta.imp");
    EXPECT_TRUE(ends_with_closing(l, " Interrupted - STOP")) << l.substr(l.size() > 300 ? l.size() - 300 : 0);
    EXPECT_NE(p.out().find(" Interrupted - STOP\n"), std::string::npos);
  }
}

// After a solution the program waits for one answer; a first Ctrl-C there
// is only noted, a second ends the program at once. The listing up to the
// solution is on disk while it waits.
TEST(Process, SecondInterruptEndsTheWaitAtOnce) {
  TempDir t;
  put_puzzle(t.path / "p", "direct_solved");
  Program p({"-d", (t.path / "p").string()}, t.path);
  ASSERT_TRUE(p.wait_for_output("type 1 to continue"));
  EXPECT_NE(slurp(t.path / "p" / "kerbolta.imp").find("     CONGRATULATION !"), std::string::npos);
  p.signal(SIGINT);
  EXPECT_EQ(p.wait_exit(300ms), -1);
  p.signal(SIGINT);
  EXPECT_EQ(p.wait_exit(), 130);

  // answered: the run ends normally
  Program q({"-d", (t.path / "p").string()}, t.path);
  ASSERT_TRUE(q.wait_for_output("type 1 to continue"));
  q.close_input();
  EXPECT_EQ(q.wait_exit(), 0);
  EXPECT_TRUE(ends_with_closing(slurp(t.path / "p" / "kerbolta.imp"), "     CONGRATULATION !"));
}

int run_shell(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The GNU parallel recipe, for real, with three local jobs on a puzzle
// that one of them solves quickly: the first solution ends the others, the
// best board and the solution are collected.
TEST(Process, ParallelRecipeRunsLocalJobs) {
  if (run_shell("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
  TempDir t;
  put_puzzle(t.path / "puzzle", "jobs5");
  std::ofstream(t.path / "hosts") << ":\n";
  const std::string cmd = std::string(VELQUOR_SCRIPTS) + "/parallel-run.sh -S " + (t.path / "hosts").string() +
                          " -n 3 -s 11 -t 20 -b " + VELQUOR_BINARY + " " + (t.path / "puzzle").string() + " " +
                          (t.path / "out").string() + " >" + (t.path / "log").string() + " 2>&1";
  EXPECT_EQ(run_shell(cmd), 0) << slurp(t.path / "log");
  const std::string log = slurp(t.path / "log");
  EXPECT_NE(log.find(": solved, best 40/40"), std::string::npos) << log;
  EXPECT_NE(slurp(t.path / "out" / "solution.imp").find("     CONGRATULATION !"), std::string::npos);
  std::string err;
  auto b = parse_board_file(slurp(t.path / "out" / "best.txt"), err);
  ASSERT_TRUE(b) << err;
  EXPECT_EQ(b->matched, 40);
  EXPECT_TRUE(fs::exists(t.path / "out" / "joblog"));
  // every job that ran has its own directory with its own listing
  EXPECT_TRUE(fs::exists(t.path / "out" / "job-11" / "kerbolta.imp") ||
              fs::exists(t.path / "out" / "job-12" / "kerbolta.imp") ||
              fs::exists(t.path / "out" / "job-13" / "kerbolta.imp"));
  for (const auto& e : fs::directory_iterator(t.path / "out")) EXPECT_NE(e.path().filename().string()[0], '.');
}

// The Slurm array script, run as two array tasks by hand; then the
// collection. One puzzle is solved by both tasks (well within their time
// limit of a minute); on the other, which no task can solve, the time limit
// of 0.3 s ends both tasks and nothing is solved.
TEST(Process, SlurmArrayScriptWithItsVariablesSetByHand) {
  TempDir t;
  put_puzzle(t.path / "solvable", "jobs5");
  // a figure that shows once: no test can solve this one
  put_puzzle(t.path / "unsolvable", "kicks_next", {"0.0 12 1", "1000 100 1"});
  {
    std::string pieces = slurp(t.path / "unsolvable" / "qzpieces.txt");
    pieces.replace(pieces.rfind("6 6 4 4"), 7, "6 6 4 9");
    std::ofstream(t.path / "unsolvable" / "qzpieces.txt") << pieces;
  }
  const std::string env = std::string("FIRST_SEED=5 VELQUOR=") + VELQUOR_BINARY + " SLURM_ARRAY_JOB_ID= ";
  for (const char* puzzle : {"solvable", "unsolvable"}) {
    SCOPED_TRACE(puzzle);
    const bool solvable = std::string(puzzle) == "solvable";
    const fs::path out = t.path / (std::string("out-") + puzzle);
    for (int task = 1; task <= 2; ++task) {
      const std::string cmd = env + "SLURM_ARRAY_TASK_ID=" + std::to_string(task) + " " + VELQUOR_SCRIPTS +
                              "/slurm-array.sh " + (t.path / puzzle).string() + " " + out.string() +
                              (solvable ? " 60" : " 0.3") + " >" +
                              (t.path / "log").string() + " 2>&1";
      EXPECT_EQ(run_shell(cmd), 0) << slurp(t.path / "log");
    }
    for (const char* job : {"job-5", "job-6"}) {
      EXPECT_EQ(slurp(out / job / "status"), solvable ? "solved\n" : "unsolved\n") << job;
      const std::string l = slurp(out / job / "kerbolta.imp");
      EXPECT_TRUE(ends_with_closing(l, solvable ? "     CONGRATULATION !" : " Time limit reached - STOP")) << job;
      // --quiet: the summary alone
      const std::string console = slurp(out / job / "console.txt");
      EXPECT_EQ(console.rfind(solvable ? "velquor: solved, 40 / 40 matched sides, test " : "velquor: best ", 0), 0u)
          << console;
      EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
      // the best board, whole, and no temporary file left beside it
      std::string err;
      auto b = parse_board_file(slurp(out / job / "best.txt"), err);
      ASSERT_TRUE(b) << err;
      EXPECT_EQ(b->comments[0], std::string("seed ") + (std::string(job) == "job-5" ? "5" : "6"));
      for (const auto& e : fs::directory_iterator(out / job))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    const std::string cmd = std::string(VELQUOR_SCRIPTS) + "/collect.sh " + out.string() + " >" +
                            (t.path / "log").string() + " 2>&1";
    EXPECT_EQ(run_shell(cmd), solvable ? 0 : 3) << slurp(t.path / "log");
    EXPECT_TRUE(fs::exists(out / "best.txt"));
    EXPECT_EQ(fs::exists(out / "solution.imp"), solvable);
  }
}

}  // namespace
}  // namespace vq
