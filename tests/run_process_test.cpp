// The built program as a process: usage errors, the console flushed line by
// line into a file, SIGINT and SIGTERM, the wait for the answer after a
// solution, and the cluster scripts (the GNU parallel recipe with local
// jobs, the Slurm array script with its variables set by hand).
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "support/temp_dir.h"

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

using testing::TempDir;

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

// How the program is started besides its arguments.
struct Launch {
  fs::path cwd;               // working directory; empty: the test's own
  bool close_stdout = false;  // started with standard output closed (`>&-`)
  bool close_stderr = false;  // started with standard error closed (`2>&-`)
  bool stdout_pipe = false;   // standard output a pipe that the test reads (read_line, close_output)
  bool own_group = false;     // in a process group of its own (signal_group)
};

// The program started with its standard output and error in files and its
// standard input a pipe that stays open until close_input().
class Program {
 public:
  Program(const std::vector<std::string>& args, const fs::path& dir, const Launch& how = {})
      : out_(dir / "stdout"), err_(dir / "stderr") {
    std::vector<std::string> all{VELQUOR_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2], outp[2] = {-1, -1};
    EXPECT_EQ(pipe(fds), 0);
    if (how.stdout_pipe) {
      EXPECT_EQ(pipe(outp), 0);
    }
    const std::string out = out_.string(), err = err_.string(), cwd = how.cwd.string();
    pid_ = fork();
    if (pid_ == 0) {
      if (how.own_group) setpgid(0, 0);
      if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (how.stdout_pipe) {
        dup2(outp[1], 1);
        close(outp[0]);
        close(outp[1]);
      } else {
        dup2(o, 1);
      }
      dup2(e, 2);
      close(o);
      close(e);
      if (how.close_stdout) close(1);
      if (how.close_stderr) close(2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (how.own_group) setpgid(pid_, pid_);  // also here, so that it holds before the first signal
    close(fds[0]);
    input_ = fds[1];
    if (how.stdout_pipe) {
      close(outp[1]);
      output_ = fdopen(outp[0], "r");
    }
  }
  ~Program() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close_input();
    close_output();
  }
  void signal(int sig) { kill(pid_, sig); }
  // The signal to the process group (Launch::own_group).
  void signal_group(int sig) { kill(-pid_, sig); }
  void close_input() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  // One line of the standard output pipe (Launch::stdout_pipe).
  std::string read_line() {
    char buf[4096];
    return output_ != nullptr && std::fgets(buf, sizeof buf, output_) != nullptr ? buf : "";
  }
  void close_output() {
    if (output_ != nullptr) std::fclose(output_);
    output_ = nullptr;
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
  // The exit status (128 + the signal for a process killed by a signal,
  // see killed_by()), or -1 when the program is still running after `limit`.
  int wait_exit(std::chrono::milliseconds limit = 20s) {
    for (auto t = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - t < limit;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        killed_by_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }
  // The signal that killed the process, 0 when it exited (after wait_exit).
  int killed_by() const { return killed_by_; }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
  int input_ = -1;
  std::FILE* output_ = nullptr;
  bool done_ = false;
  int killed_by_ = 0;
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
      {{"exact", "--part", "4294967297/2"}, "velquor exact: --part: expected K/N with 1 <= K <= N <= 65536, got 4294967297/2"},
      {{"exact", "--part", "+1/2"}, "velquor exact: --part: expected K/N with 1 <= K <= N <= 65536, got +1/2"},
      {{"check", "a", "b"}, "velquor check: The following argument was not expected: b"},
      {{"view", "--bogus"}, "velquor view: The following argument was not expected: --bogus"},
      {{"bench", "extra"}, "velquor bench: The following argument was not expected: extra"},
      {{"--bogus"}, "velquor: The following argument was not expected: --bogus"},
      {{"--seed"}, "velquor: --seed: 1 required N missing"},
      {{"--seed", "0"}, "velquor: --seed: expected a whole number 1..2147483646, got '0'"},
      {{"--seed", "2147483647"}, "velquor: --seed: expected a whole number 1..2147483646, got '2147483647'"},
      {{"--seed", "x"}, "velquor: --seed: expected a whole number 1..2147483646, got 'x'"},
      {{"--time", "7:00:00"}, "velquor: --time: expected HH:MM:SS, got '7:00:00'"},
      {{"--time", "24:00:00"}, "velquor: --time: expected HH:MM:SS, got '24:00:00'"},
      {{"--time-limit", "0"}, "velquor: --time-limit: expected a number of seconds above 0, got '0'"},
      {{"--time-limit", "1s"}, "velquor: --time-limit: expected a number of seconds above 0, got '1s'"},
      {{"--time-limit", "nan"}, "velquor: --time-limit: expected a number of seconds above 0, got 'nan'"},
      {{"--time-limit", "inf"}, "velquor: --time-limit: expected a number of seconds above 0, got 'inf'"},
      {{"--seed", "99999999999999999999"}, "velquor: --seed: expected a whole number 1..2147483646, got '99999999999999999999'"},
      {{"--seed", "0x10"}, "velquor: --seed: expected a whole number 1..2147483646, got '0x10'"},
      {{"-j", "-1"}, "velquor: --jobs: expected a whole number 0..256, got '-1'"},
      {{"-j", "257"}, "velquor: --jobs: expected a whole number 0..256, got '257'"},
      {{"-j", "2.5"}, "velquor: --jobs: expected a whole number 0..256, got '2.5'"},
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
  // A subcommand's help is its own: not the paragraph about solver runs.
  for (const char* sub : {"bench", "check", "view", "exact", "import", "generate"}) {
    Program p({sub, "--help"}, t.path);
    EXPECT_EQ(p.wait_exit(), 0) << sub;
    EXPECT_NE(p.out().find(std::string("Usage: velquor ") + sub), std::string::npos) << sub;
    EXPECT_EQ(p.out().find("Solver run (no subcommand)"), std::string::npos) << sub;
  }
  Program v({"-V"}, t.path);
  EXPECT_EQ(v.wait_exit(), 0);
  EXPECT_EQ(v.out().rfind("velquor ", 0), 0u);
}

// The first SIGINT, SIGTERM or SIGHUP ends the run at the next check, in a
// run with options and in the plain run (no arguments, in the puzzle's
// directory) alike: the listing is closed whole with "Interrupted - STOP",
// the date and the CPU time, and the program exits with 128 + the signal.
// A SIGTERM to the process and 2 ms later to its group (as GNU timeout
// sends it) gives the same orderly stop. The console reaches the file line
// by line (the test waits for the first lines before it sends the signal).
TEST(Process, SignalEndsTheRunWithAWholeListing) {
  struct Case {
    std::vector<std::string> args;  // "DIR" stands for the puzzle's directory; none: the plain run
    int sig;
    bool twice;  // to the process, then to its group
  };
  const Case cases[] = {
      {{"-d", "DIR"}, SIGINT, false},  {{"-d", "DIR"}, SIGTERM, false},        {{"-d", "DIR"}, SIGHUP, false},
      {{}, SIGINT, false},             {{}, SIGTERM, false},                   {{}, SIGHUP, false},
      {{"-d", "DIR"}, SIGTERM, true},  {{"-d", "DIR", "-j", "2"}, SIGTERM, true}, {{}, SIGTERM, true},
  };
  for (const Case& c : cases) {
    TempDir t;
    const fs::path dir = t.path / "p";
    put_puzzle(dir, "startup", {"0 1000 1", "1000 1e15 1"});
    std::vector<std::string> args = c.args;
    for (auto& a : args)
      if (a == "DIR") a = dir.string();
    SCOPED_TRACE(std::to_string(c.sig) + (c.twice ? " twice, " : ", ") + std::to_string(args.size()) + " arguments");
    Launch how;
    how.own_group = true;
    if (args.empty()) how.cwd = dir;
    Program p(args, t.path, how);
    ASSERT_TRUE(p.wait_for_output(" Number of different figures + corners")) << p.err();
    p.signal(c.sig);
    if (c.twice) {
      std::this_thread::sleep_for(2ms);
      p.signal_group(c.sig);
    }
    EXPECT_EQ(p.wait_exit(), 128 + c.sig);
    EXPECT_EQ(p.killed_by(), 0) << "not an orderly stop";
    const std::string listing = args.size() > 2 ? "kerbolta-1.imp" : "kerbolta.imp";
    const std::string l = slurp(dir / listing);
    EXPECT_TRUE(ends_with_closing(l, " Interrupted - STOP")) << l.substr(l.size() > 300 ? l.size() - 300 : 0);
    EXPECT_NE(p.out().find(" Interrupted - STOP\n"), std::string::npos);
  }
}

// The plain run hands its listing to the file at the end of every test: a
// process killed with SIGKILL leaves a listing of whole lines that holds the
// final result of every test but the one under way (the console, written
// line by line, tells how many tests reached it).
TEST(Process, KilledPlainRunKeepsTheListingOfEveryEndedTest) {
  TempDir t;
  const fs::path dir = t.path / "p";
  put_puzzle(dir, "long_kicks", {"0.0 400 0", "1000 400 0"});
  Launch how;
  how.cwd = dir;
  Program p({}, t.path, how);
  ASSERT_TRUE(p.wait_for_output("Max edges attained")) << p.err();
  std::this_thread::sleep_for(200ms);
  p.signal(SIGKILL);
  EXPECT_EQ(p.wait_exit(), 128 + SIGKILL);
  const std::string l = slurp(dir / "kerbolta.imp");
  const std::string c = p.out();
  auto count = [](const std::string& s, const std::string& what) {
    long n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  };
  const long ended = count(c, "Max edges attained");
  ASSERT_GT(ended, 3);
  EXPECT_GE(count(l, "Next attempt"), ended - 1);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.back(), '\n') << l.substr(l.size() - 200);
}

// After a solution the program waits for one answer; a first signal there
// is only noted, and so is a second that comes within a second of it (a
// person's Ctrl-C at the terminal would end it at once); one a second later
// ends the program at once with the status of a failure, never that of an
// orderly stop. The listing up to the solution is on disk while it waits.
TEST(Process, LateSecondInterruptEndsTheWaitAtOnce) {
  TempDir t;
  put_puzzle(t.path / "p", "direct_solved");
  Program p({"-d", (t.path / "p").string()}, t.path);
  ASSERT_TRUE(p.wait_for_output("type 1 to continue"));
  EXPECT_NE(slurp(t.path / "p" / "kerbolta.imp").find("     CONGRATULATION !"), std::string::npos);
  p.signal(SIGINT);
  EXPECT_EQ(p.wait_exit(300ms), -1);
  p.signal(SIGINT);
  EXPECT_EQ(p.wait_exit(900ms), -1);
  p.signal(SIGINT);
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_EQ(p.killed_by(), 0);
  EXPECT_NE(p.err().find("velquor: another signal: stopped at once"), std::string::npos);

  // answered: the run ends normally
  Program q({"-d", (t.path / "p").string()}, t.path);
  ASSERT_TRUE(q.wait_for_output("type 1 to continue"));
  q.close_input();
  EXPECT_EQ(q.wait_exit(), 0);
  EXPECT_TRUE(ends_with_closing(slurp(t.path / "p" / "kerbolta.imp"), "     CONGRATULATION !"));
}

// A Ctrl-C typed at the terminal is a person's: typed a second time it
// ends the program at once, even within the second after the first. The
// program runs on a pseudo-terminal of its own and waits there for the
// answer after a solution.
TEST(Process, SecondCtrlCAtTheTerminalEndsTheProgramAtOnce) {
  TempDir t;
  put_puzzle(t.path / "p", "direct_solved");
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const std::string dir = (t.path / "p").string();
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);  // the first terminal a session leader opens is its own
    if (fd < 0) _exit(126);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
    close(master);
    execl(VELQUOR_BINARY, VELQUOR_BINARY, "-d", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // What the program writes to its terminal: read for up to `limit` or
  // until `text` shows.
  std::string seen;
  auto read_for = [&](std::chrono::milliseconds limit, const std::string& text) {
    for (auto t0 = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - t0 < limit;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<size_t>(n));
        if (!text.empty() && seen.find(text) != std::string::npos) return true;
      }
    }
    return false;
  };
  auto exit_of = [&](std::chrono::milliseconds limit, int& status) {
    for (auto t0 = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - t0 < limit;) {
      read_for(10ms, "");  // keeps the terminal drained
      if (waitpid(pid, &status, WNOHANG) == pid) return true;
    }
    return false;
  };
  ASSERT_TRUE(read_for(20s, "type 1 to continue")) << seen;
  int status = 0;
  ASSERT_EQ(write(master, "\x03", 1), 1);
  EXPECT_FALSE(exit_of(300ms, status)) << "a first Ctrl-C during the wait is only noted";
  ASSERT_EQ(write(master, "\x03", 1), 1);
  const bool ended = exit_of(5s, status);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  ASSERT_TRUE(ended) << seen;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

// A 12 x 12 puzzle from `velquor generate`, far too hard for the exact
// search to finish in the time of a test.
fs::path hard_puzzle(const fs::path& dir) {
  Program g({"generate", "--size", "12x12", "--border-colours", "5", "--inner-colours", "8", (dir / "hard").string()},
            dir);
  EXPECT_EQ(g.wait_exit(), 0) << g.err();
  return dir / "hard";
}

// The exact search stops in order on a SIGTERM to the process and 2 ms
// later to its group (GNU timeout), on one thread (where rows and spiral
// take turns) and on two: the summary is written (exit 4, stopped before a
// solution), every thread having seen the flag within milliseconds.
TEST(Process, ExactStopsInOrderOnTheDoubleTerminationOfTimeout) {
  TempDir t;
  const fs::path dir = hard_puzzle(t.path);
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    Launch how;
    how.own_group = true;
    Program p({"exact", "-d", dir.string(), "-j", jobs}, t.path, how);
    for (int i = 0; i < 200 && !fs::exists(dir / "exact.imp"); ++i) std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(150ms);
    p.signal(SIGTERM);
    std::this_thread::sleep_for(2ms);
    p.signal_group(SIGTERM);
    EXPECT_EQ(p.wait_exit(), 4) << p.err();
    EXPECT_EQ(p.killed_by(), 0);
    const std::string l = slurp(dir / "exact.imp");
    EXPECT_NE(l.find(" No solution found (interrupted)\n"), std::string::npos) << l;
    EXPECT_NE(l.find(std::string(" Search: ")), std::string::npos);
  }
}

// `exact -j 0` starts one thread per processor the process may run on, as
// the solver's `-j 0` does.
TEST(Process, ExactJobsZeroFollowsTheAffinity) {
  if (std::system("command -v taskset >/dev/null 2>&1") != 0) GTEST_SKIP() << "taskset is not installed";
  TempDir t;
  put_puzzle(t.path / "p", "jobs5");
  const std::string cmd = "taskset -c 0 " + std::string(VELQUOR_BINARY) + " exact -j 0 -d " + (t.path / "p").string() +
                          " >" + (t.path / "out").string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(t.path / "out");
  const std::string out = slurp(t.path / "out");
  EXPECT_NE(out.find(", 1 thread\n"), std::string::npos) << out;
}

// Standard output read by `head -1`: once the reader is gone, the next
// console write fails (SIGPIPE is ignored), the run stops as on SIGTERM with
// a whole listing, says why on standard error and exits with 141.
TEST(Process, ClosedPipeEndsTheRunInOrder) {
  for (bool jobs : {false, true}) {
    SCOPED_TRACE(jobs);
    TempDir t;
    const fs::path dir = t.path / "p";
    put_puzzle(dir, "long_kicks", {"0.0 400 0", "1000 400 0"});
    std::vector<std::string> args = {"-d", dir.string(), "--time-limit", "20"};
    if (jobs) args.insert(args.end(), {"-j", "2"});
    Launch how;
    how.stdout_pipe = true;
    Program p(args, t.path, how);
    EXPECT_NE(p.read_line(), "");
    p.close_output();
    EXPECT_EQ(p.wait_exit(), 141);
    EXPECT_EQ(p.killed_by(), 0);
    const std::string l = slurp(dir / (jobs ? "kerbolta-2.imp" : "kerbolta.imp"));
    EXPECT_TRUE(ends_with_closing(l, " Interrupted - STOP")) << l.substr(l.size() > 300 ? l.size() - 300 : 0);
    EXPECT_NE(p.err().find("velquor: standard output is closed (Broken pipe): the run stopped\n"), std::string::npos)
        << p.err();
  }
}

// Started with standard output or standard error closed, the program does
// not let its listing take their descriptor: no console line and no error
// line lands in the listing.
TEST(Process, ClosedStandardDescriptorsKeepOutOfTheListing) {
  for (bool out_closed : {true, false}) {
    SCOPED_TRACE(out_closed ? ">&-" : "2>&-");
    TempDir t;
    const fs::path dir = t.path / "p";
    put_puzzle(dir, "long_kicks", {"0.0 400 0", "1000 400 0"});
    {
      // a corner piece in the place of a border piece: warnings on standard
      // error once the listing is open
      std::istringstream in(slurp(dir / "qzpieces.txt"));
      std::vector<std::string> lines;
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      std::swap(lines[0], lines[4]);
      std::ofstream f(dir / "qzpieces.txt");
      for (const auto& l : lines) f << l << "\n";
    }
    Launch how;
    how.close_stdout = out_closed;
    how.close_stderr = !out_closed;
    Program p({"-d", dir.string(), "--time-limit", "0.3"}, t.path, how);
    p.wait_exit();
    const std::string l = slurp(dir / "kerbolta.imp");
    const std::string search = " Searching for the puzzle ";
    EXPECT_EQ(l.find(search), l.rfind(search)) << "console lines in the listing";
    EXPECT_EQ(l.find("velquor:"), std::string::npos) << "error lines in the listing";
    EXPECT_TRUE(ends_with_closing(l, " Time limit reached - STOP"));
  }
}

// An output that cannot be written, or a --best file that exists but
// cannot be read (a link that loops: unreadable also for root), is refused
// before the search, on the real file system: one line naming it and the
// system's reason, exit 1, and the listing of an earlier run left as it was.
TEST(Process, UnwritableOutputIsRefusedBeforeTheSearch) {
  TempDir t;
  const fs::path dir = t.path / "p";
  put_puzzle(dir, "long_kicks", {"0.0 400 0", "1000 400 0"});
  std::ofstream(dir / "kerbolta.imp") << "an earlier listing\n";
  std::ofstream(t.path / "plain") << "a file, not a directory\n";
  fs::create_directories(t.path / "adir");
  fs::create_symlink("loop", t.path / "loop");
  const struct {
    std::string best, what, reason;
  } cases[] = {
      {(t.path / "plain" / "best.txt").string(), "write", "Not a directory"},
      {(t.path / "missing" / "best.txt").string(), "write", "No such file or directory"},
      {(t.path / "adir").string(), "write", "Is a directory"},
      {(t.path / "loop").string(), "read", "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.best);
    Program p({"-d", dir.string(), "--best", c.best, "--force-best", "--time-limit", "20"}, t.path, Launch{});
    EXPECT_EQ(p.wait_exit(), 1);
    const std::string err = p.err();
    EXPECT_EQ(err.rfind("velquor: cannot " + c.what + " the best board ", 0), 0u) << err;
    EXPECT_NE(err.find(": " + c.reason + "\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(slurp(dir / "kerbolta.imp"), "an earlier listing\n");
  }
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
