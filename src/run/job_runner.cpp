#include "run/job_runner.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "base/board_sides.h"
#include "base/exit_status.h"
#include "base/random.h"
#include "base/run_control.h"
#include "input/readers.h"
#include "run/driver.h"

namespace vq {

int available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

// The platform as the jobs of a run share it: every call is made under one
// lock (so that a platform that is not thread-safe, like the one of the
// tests, can serve several jobs), the status line is cleared before any
// other line is written to its terminal (a console line only when standard
// output is that terminal), and with several jobs an error
// line that another job has already written (a fault of the shared input)
// is written only once.
class SharedPlatform {
 public:
  SharedPlatform(Platform& pf, bool several)
      : pf_(pf), several_(several), console_on_terminal_(pf.console_on_status_terminal()) {}

  LocalTime local_time() {
    std::lock_guard<std::mutex> l(m_);
    return pf_.local_time();
  }
  double thread_cpu_seconds() {
    std::lock_guard<std::mutex> l(m_);
    return pf_.thread_cpu_seconds();
  }
  double wall_seconds() {
    std::lock_guard<std::mutex> l(m_);
    return pf_.wall_seconds();
  }
  void console_write(std::string_view line) {
    std::lock_guard<std::mutex> l(m_);
    if (console_on_terminal_) clear_status();
    pf_.console_write(line);
  }
  // Not under the lock: it waits for the user. The status line is cleared
  // first and shown no more, so that it does not run over the answer.
  void console_read_line() {
    {
      std::lock_guard<std::mutex> l(m_);
      clear_status();
      status_stopped_ = true;
    }
    pf_.console_read_line();
  }
  void error_write(std::string_view line, std::string_view unprefixed) {
    std::lock_guard<std::mutex> l(m_);
    if (several_ && !errors_seen_.insert(std::string(unprefixed)).second) return;
    clear_status();
    pf_.error_write(line);
  }
  bool status_write(std::string_view text) {
    std::lock_guard<std::mutex> l(m_);
    if (status_stopped_) return false;
    const bool terminal = pf_.status_write(text);
    status_shown_ = terminal && !text.empty();
    return terminal;
  }
  std::optional<std::string> read_file(const std::string& name) {
    std::lock_guard<std::mutex> l(m_);
    return pf_.read_file(name);
  }
  std::unique_ptr<LineSink> create_file(const std::string& name) {
    std::lock_guard<std::mutex> l(m_);
    return pf_.create_file(name);
  }
  bool replace_file(const std::string& name, std::string_view contents) {
    std::lock_guard<std::mutex> l(m_);
    return pf_.replace_file(name, contents);
  }

 private:
  void clear_status() {
    if (status_shown_) pf_.status_write("");
    status_shown_ = false;
  }

  Platform& pf_;
  bool several_;
  bool console_on_terminal_;  // console lines appear where the status line is
  std::mutex m_;
  bool status_shown_ = false;
  bool status_stopped_ = false;  // after the prompt that waits for the answer
  std::set<std::string> errors_seen_;
};

// What one job sees of the platform: the files in the run's directory, its
// own listing name and console prefix with several jobs, the time of day of
// --time, its own thread's CPU time, and no console lines with --quiet.
class JobPlatform : public Platform {
 public:
  JobPlatform(SharedPlatform& sh, const RunOptions& o, int job, int jobs, std::optional<LocalTime> frozen)
      : sh_(sh), dir_(o.dir), quiet_(o.quiet), frozen_(frozen) {
    if (jobs > 1) {
      prefix_.append("[").append(std::to_string(job)).append("] ");
      listing_ = listing_name(job, jobs);
    }
  }
  void set_control(const RunControl* rc) { rc_ = rc; }
  // The first time of day the job read (that of its date header).
  const std::optional<LocalTime>& start_time() const { return start_; }

  LocalTime local_time() override {
    LocalTime t = frozen_ ? *frozen_ : sh_.local_time();
    if (!start_) start_ = t;
    return t;
  }
  double cpu_seconds() override { return sh_.thread_cpu_seconds(); }
  double wall_seconds() override { return sh_.wall_seconds(); }
  void console_write(std::string_view line) override {
    if (quiet_) return;
    if (prefix_.empty()) {
      sh_.console_write(line);
    } else {
      sh_.console_write(prefix_ + std::string(line));
    }
  }
  // The answer after a solution: read once, by the job that solved first;
  // not awaited with --quiet.
  void console_read_line() override {
    if (listing_sink_) listing_sink_->flush();
    if (quiet_ || (rc_ != nullptr && !rc_->solution_is_ours())) return;
    sh_.console_read_line();
  }
  void error_write(std::string_view line) override { sh_.error_write(prefix_ + std::string(line), line); }
  std::optional<std::string> read_file(const std::string& name) override { return sh_.read_file(path(name)); }
  std::unique_ptr<LineSink> create_file(const std::string& name) override {
    const bool listing = name == kListingFile;
    auto sink = sh_.create_file(file_path(name));
    // Kept to flush the listing before the wait for the answer after a solution.
    if (listing) listing_sink_ = sink.get();
    return sink;
  }
  bool replace_file(const std::string& name, std::string_view contents) override {
    return sh_.replace_file(path(name), contents);
  }
  std::string file_path(const std::string& name) override {
    return path(name == kListingFile && !listing_.empty() ? listing_ : name);
  }

 private:
  std::string path(const std::string& name) const { return dir_.empty() ? name : dir_ + "/" + name; }

  SharedPlatform& sh_;
  std::string dir_;
  bool quiet_;
  std::optional<LocalTime> frozen_;
  std::optional<LocalTime> start_;
  std::string prefix_;
  std::string listing_;
  const RunControl* rc_ = nullptr;
  LineSink* listing_sink_ = nullptr;
};

// One job: its platform, run control and state record, and the progress it
// publishes for the status line (written by the job only).
struct Job {
  Job(SharedPlatform& sh, const RunOptions& o, int k, int n, std::optional<LocalTime> frozen)
      : pf(sh, o, k, n, frozen), rc(pf) {}
  JobPlatform pf;
  RunControl rc;
  StatePtr st;
  int32_t seed = 0;
  int status = kExitFailure;
  std::atomic<int> tests{0}, best{0}, total{0}, pieces{0}, npuz{0};
};

// "velquor: 4 jobs, 1234 tests, 56.7 tests/s, best 410/480, 0:01:23": the
// best score is that of the later phases ("Max edges attained"); before any
// test reached them, the most pieces a placement phase has placed.
std::string status_text(const std::vector<std::unique_ptr<Job>>& jobs, double elapsed) {
  long tests = 0;
  int best = 0, total = 0, pieces = 0, npuz = 0;
  for (const auto& j : jobs) {
    tests += j->tests.load(std::memory_order_relaxed);
    best = std::max(best, j->best.load(std::memory_order_relaxed));
    total = std::max(total, j->total.load(std::memory_order_relaxed));
    pieces = std::max(pieces, j->pieces.load(std::memory_order_relaxed));
    npuz = std::max(npuz, j->npuz.load(std::memory_order_relaxed));
  }
  const long secs = static_cast<long>(elapsed);
  const std::string score = best > 0 ? "best " + std::to_string(best) + "/" + std::to_string(total)
                                      : "most pieces " + std::to_string(pieces) + "/" + std::to_string(npuz);
  char buf[200];
  std::snprintf(buf, sizeof buf, "velquor: %s%ld tests, %.1f tests/s, %s, %ld:%02ld:%02ld",
                jobs.size() > 1 ? (std::to_string(jobs.size()) + " jobs, ").c_str() : "", tests,
                elapsed > 0 ? static_cast<double>(tests) / elapsed : 0.0, score.c_str(), secs / 3600,
                secs / 60 % 60, secs % 60);
  return buf;
}

// Exit status of the run from those of its jobs: a stop by a signal first
// (128 + the signal), then an error of any job, otherwise 0.
int combined_status(const std::vector<std::unique_ptr<Job>>& jobs) {
  int status = 0;
  for (const auto& j : jobs) {
    if (is_signal_status(j->status)) return j->status;
    if (j->status != 0) status = j->status;
  }
  return status;
}

}  // namespace

int32_t job_seed(int32_t first, int job) {
  if (job <= 1) return first;
  uint64_t z = (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) | static_cast<uint32_t>(job);
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<int32_t>(1 + z % 2147483646ULL);
}

int job_count(const RunOptions& o) { return o.jobs == 0 ? std::min(available_cores(), kMaxJobs) : o.jobs; }

std::string listing_name(int job, int jobs) {
  return jobs > 1 ? "kerbolta-" + std::to_string(job) + ".imp" : std::string(kListingFile);
}

int run_jobs(const RunOptions& o, Platform& base, const std::atomic<int>* interrupt, const JobHooks& hooks) {
  const int n = job_count(o);
  SharedPlatform sh(base, n > 1);
  const double start = sh.wall_seconds();

  std::optional<LocalTime> frozen;
  if (o.time) {
    LocalTime t = sh.local_time();
    t.hour = o.time->hour;
    t.minute = o.time->minute;
    t.second = o.time->second;
    frozen = t;
  }
  // Job 1 of a run of several jobs takes the clock's seed at the launch, so
  // that the others can derive theirs from it; a single job seeds itself.
  int32_t first = o.seed;
  if (first == 0 && n > 1) first = clock_seed(frozen ? *frozen : sh.local_time());

  StopSignal stop;
  std::vector<std::unique_ptr<Job>> jobs;
  for (int k = 1; k <= n; ++k) {
    auto j = std::make_unique<Job>(sh, o, k, n, frozen);
    try {
      j->st = make_state();
    } catch (const std::bad_alloc&) {
      sh.error_write("velquor: out of memory", "velquor: out of memory");
      return kExitFailure;
    }
    j->seed = first == 0 ? 0 : job_seed(first, k);
    j->pf.set_control(&j->rc);
    if (o.time_limit > 0) j->rc.set_deadline(start + o.time_limit);
    j->rc.set_interrupt_flag(interrupt);
    j->rc.set_shared(&stop, k);
    Job* jp = j.get();
    jp->rc.on_poll = [jp] {
      const State& st = *jp->st;
      jp->tests.store(st.ntest, std::memory_order_relaxed);
      jp->best.store(st.maxedg, std::memory_order_relaxed);
      jp->total.store(shared_sides(st.cfg.nx, st.cfg.ny), std::memory_order_relaxed);
      if (st.best.npl > jp->pieces.load(std::memory_order_relaxed)) jp->pieces.store(st.best.npl, std::memory_order_relaxed);
      jp->npuz.store(st.cfg.npuz, std::memory_order_relaxed);
    };
    if (hooks.on_final_result)
      jp->rc.on_final_result = [&hooks, jp, k, n] {
        hooks.on_final_result(JobView{*jp->st, k, n, jp->pf.start_time(), jp->rc});
      };
    jobs.push_back(std::move(j));
  }

  // The jobs run with the stop signals blocked, so that the handler runs
  // on this thread and interrupts no call of a job.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  // The jobs wait at a gate until every thread exists: when a thread
  // cannot be created, none has started, so the run ends with one error
  // line and nothing else written.
  std::mutex m;
  std::condition_variable cv;
  enum class Gate { kWait, kGo, kAbandon } gate = Gate::kWait;
  int finished = 0;
  std::vector<std::thread> threads;
  std::string failure;
  try {
    for (auto& j : jobs) {
      Job* jp = j.get();
      threads.emplace_back([jp, &m, &cv, &gate, &finished, &hooks, n] {
        {
          std::unique_lock<std::mutex> l(m);
          cv.wait(l, [&gate] { return gate != Gate::kWait; });
          if (gate == Gate::kAbandon) return;
        }
        RunSettings rs;
        rs.seed = jp->seed;
        rs.control = &jp->rc;
        jp->status = run_program(jp->pf, *jp->st, rs);
        if (jp->rc.on_poll) jp->rc.on_poll();
        if (hooks.on_end) hooks.on_end(JobView{*jp->st, jp->rc.job(), n, jp->pf.start_time(), jp->rc}, jp->status);
        std::lock_guard<std::mutex> l(m);
        ++finished;
        cv.notify_all();
      });
    }
  } catch (const std::system_error& e) {
    failure = "velquor: cannot start job " + std::to_string(threads.size() + 1) + ": " + e.what();
  }
  {
    std::lock_guard<std::mutex> l(m);
    gate = failure.empty() ? Gate::kGo : Gate::kAbandon;
  }
  cv.notify_all();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (!failure.empty()) {
    for (auto& t : threads) t.join();
    sh.error_write(failure, failure);
    return kExitFailure;
  }

  // Status line, at most four times a second, while the jobs run.
  const bool status = !o.quiet && sh.status_write("");
  {
    std::unique_lock<std::mutex> l(m);
    while (finished < n) {
      if (!status) {
        cv.wait(l);
        continue;
      }
      cv.wait_for(l, std::chrono::milliseconds(250));
      if (finished < n) sh.status_write(status_text(jobs, sh.wall_seconds() - start));
    }
  }
  for (auto& t : threads) t.join();
  if (status) sh.status_write("");
  return combined_status(jobs);
}

int run_plain(Platform& pf, const std::atomic<int>* interrupt) {
  RunControl rc(pf);
  rc.set_interrupt_flag(interrupt);
  return run_program(pf, &rc);
}

}  // namespace vq
