/*
 * Declares the command-line options of a solver run and carries such a run out from the first
 * output check to the summary line. Parsed values land in a RunOptions; run_solver then refuses a
 * --best file that clashes with the run's own files, tests that the outputs can be written, and
 * only then starts the jobs. The jobs report back through two hooks, which feed a mutex-guarded
 * record for the summary and offer boards to the keeper of the --best file. Record and keeper are
 * shared by all jobs and outlive them.
 */
#include "cli/run_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <mutex>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "base/file_fault.h"
#include "cli/best_board.h"
#include "cli/number_options.h"
#include "input/puzzle_record.h"
#include "report/best_keeper.h"
#include "run/signals.h"
#include "run/system_platform.h"

namespace vq::cli {

namespace {

// Accepts exactly HH:MM:SS and leaves `t` untouched on failure. Length and colons are tested
// first, so the fixed indexes that follow stay inside the string.
bool parse_clock_time(const std::string& s, ClockTime& t) {
  int h = 0, m = 0, sec = 0;
  char tail = 0;
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
  // sscanf alone would let a sign or a blank stand for a digit: "+1:02:03" has the right length
  // and colons and would read as 01:02:03.
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (s[i] < '0' || s[i] > '9') return false;
  if (std::sscanf(s.c_str(), "%2d:%2d:%2d%c", &h, &m, &sec, &tail) != 3) return false;
  // 23:59:59 is the last time accepted; 24:00:00 and a leap second such as 23:59:60 are refused.
  if (h > 23 || m > 59 || sec > 59) return false;
  t = ClockTime{h, m, sec};
  return true;
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Padded to the same eight characters that parse_clock_time demands, so the text can be given back
// to --time: 7, 5, 9 becomes "07:05:09".
std::string clock_text(const LocalTime& t) { return two(t.hour) + ":" + two(t.minute) + ":" + two(t.second); }

// The header lines of a --best file written by a job.
std::vector<std::string> best_comments(const RunOptions& o, const JobView& j) {
  const State& st = j.st;
  std::vector<std::string> c;
  c.push_back("seed " + std::to_string(st.lseed[1]));
  c.push_back("test " + std::to_string(st.ntest));
  if (j.jobs > 1) c.push_back("job " + std::to_string(j.job) + " of " + std::to_string(j.jobs));
  // The command carries the job's own seed and no -j, so a board found by job 3 of 8 is repeated
  // by a single search. -d and --time are added only when the run has a directory or a recorded
  // start time.
  std::string repro = "velquor";
  if (!o.dir.empty()) repro += " -d " + o.dir;
  repro += " --seed " + std::to_string(st.lseed[1]);
  if (j.start_time) repro += " --time " + clock_text(*j.start_time);
  c.push_back("reproduce: " + repro);
  return c;
}

// The pieces of a puzzle as board files number them.
BoardPuzzle board_puzzle(const PuzzleRecord& r) {
  BoardPuzzle pz;
  pz.nx = r.nx;
  pz.ny = r.ny;
  for (const auto& p : r.pieces) pz.sides.push_back(p.side);
  return pz;
}

// "kerbolta-3.imp and kerbolta-4.imp in runs/a are listings of an earlier
// run ...": the listings in `dir` that a run of `jobs` jobs does not
// rewrite (kerbolta-K.imp beyond its jobs, or the single listing of a run
// with jobs, or those of jobs when it runs alone); empty when there are none.
std::string stale_listings(Platform& pf, const std::string& dir, int jobs) {
  // A directory that cannot be listed gives no warning; the result is then the same as for one
  // without stale listings.
  const std::optional<std::vector<std::string>> names = pf.list_directory(dir);
  if (!names) return {};
  std::vector<std::pair<int, std::string>> stale;  // by job number, the single listing first
  for (const std::string& name : *names) {
    const int k = listing_job(name);
    if (k < 0) continue;
    // Number 0 is the single listing, stale once there are several jobs. With jobs = 4,
    // kerbolta.imp and kerbolta-5.imp are stale while kerbolta-4.imp is rewritten; with jobs = 1
    // every numbered listing is stale.
    if (k == 0 ? jobs > 1 : jobs == 1 || k > jobs) stale.emplace_back(k, name);
  }
  if (stale.empty()) return {};
  // Sorting on the pair puts job 10 after job 9, which sorting by name would not.
  std::sort(stale.begin(), stale.end());
  std::string list;
  const size_t shown = 6;
  // At most six names are spelled out. Three give "a, b and c"; with eight, the six shown are
  // joined by commas only, since none of them is the last, and " and 2 more" closes the list.
  for (size_t i = 0; i < stale.size() && i < shown; ++i) {
    if (i > 0) list += i + 1 == stale.size() ? " and " : ", ";
    list += stale[i].second;
  }
  if (stale.size() > shown) list += " and " + std::to_string(stale.size() - shown) + " more";
  const std::string where = dir.empty() || dir == "." ? "the current directory" : dir;
  return list + " in " + where + (stale.size() == 1 ? " is a listing" : " are listings") +
         " of an earlier run, not rewritten by this one";
}

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

std::string date_text(const LocalTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

// What the jobs of a run found, for its summary: the best final result
// (the first one to reach the best score), and the start of job 1.
class RunRecord {
 public:
  // Called by the jobs, hence the lock. Only a strictly higher score replaces the record, so of
  // equal results the first to arrive stays, and score, job and test change together.
  void final_result(const JobView& j, int matched, int total) {
    std::lock_guard<std::mutex> l(m_);
    if (matched <= matched_) return;
    matched_ = matched;
    total_ = total;
    job_ = j.job;
    test_ = j.st.ntest;
  }
  // A job that ended before its first test leaves no trace. Any other job marks the run as having
  // run, but the seed and start time are taken from job 1 alone, as the summary names them for
  // that job.
  void end(const JobView& j) {
    std::lock_guard<std::mutex> l(m_);
    if (j.st.ntest < 1) return;
    ran_ = true;
    if (j.job != 1) return;
    seed_ = j.st.lseed[1];
    if (j.start_time) start_ = *j.start_time;
  }
  bool ran() const {
    std::lock_guard<std::mutex> l(m_);
    return ran_;
  }

  // "velquor: best 80 / 84 matched sides, job 3 test 17, in kerbolta-3.imp
  // and best.txt; 12.3 s elapsed, 45.6 s CPU; started 2026-12-18 10:20:30
  // with seed 1234567 for job 1". `cpu`: the CPU time of the whole process
  // during the run, all jobs together.
  std::string summary(const RunOptions& o, int jobs, const BestKeeper* keeper, double elapsed, double cpu) const {
    // The whole text is built under one lock, so score, job and test belong to the same result.
    std::lock_guard<std::mutex> l(m_);
    std::string s = "velquor: ";
    if (matched_ < 0) {
      s += "no test reached its final result";
    } else {
      s += matched_ == total_ ? "solved, " : "best ";
      s += std::to_string(matched_) + " / " + std::to_string(total_) + " matched sides, ";
      if (jobs > 1) s += "job " + std::to_string(job_) + " ";
      s += "test " + std::to_string(test_) + ", in " + path_in(o.dir, listing_name(job_, jobs));
      // The board file is named beside the listing only if it holds a board of this run with this
      // very score. When it keeps an earlier board, the separate clause below gives that board's
      // score instead.
      if (keeper && !keeper->kept_earlier() && keeper->best() == matched_) s += " and " + keeper->path();
    }
    if (keeper && keeper->kept_earlier())
      s += "; " + keeper->path() + " keeps " + std::to_string(keeper->best()) + " / " +
           std::to_string(keeper->total()) + " from an earlier run";
    s += "; " + seconds_text(elapsed) + " elapsed, " + seconds_text(cpu) + " CPU";
    if (start_) s += "; started " + date_text(*start_);
    // A seed of 0 means that job 1 never got to a test; the start time and the seed are then left
    // out.
    if (seed_ > 0) s += " with seed " + std::to_string(seed_) + (jobs > 1 ? " for job 1" : "");
    return s;
  }

 private:
  mutable std::mutex m_;
  // -1 means no final result yet, so that even a board with 0 matched sides counts as the first
  // one.
  int matched_ = -1, total_ = 0, job_ = 0, test_ = 0;
  bool ran_ = false;
  int32_t seed_ = 0;
  std::optional<LocalTime> start_;
};

}  // namespace

// The options and callbacks keep references to `o`, so it must outlive the parsing of `app`.
void add_run_options(CLI::App& app, RunOptions& o) {
  app.add_option("-d,--dir", o.dir, "Read the input files from DIR and write the listing there")
      ->type_name("DIR")
      ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
  // The upper end is 2^31 - 2, which fits a signed 32-bit integer. The check works on the text,
  // before conversion, so "-3" is refused and not wrapped.
  app.add_option("--seed", o.seed, "Start from seed N (1..2147483646), not from the time of day")
      ->type_name("N")
      ->check(whole_number(1, 2147483646));
  app.add_option_function<std::string>(
         "--time",
         [&o](const std::string& s) {
           ClockTime t;
           if (!parse_clock_time(s, t)) throw CLI::ValidationError("--time", "expected HH:MM:SS, got '" + s + "'");
           o.time = t;
         },
         "Read the time of day as HH:MM:SS, for the seed and the date headers")
      ->type_name("HH:MM:SS");
  app.add_option_function<std::string>(
         "--time-limit",
         [&o](const std::string& s) {
           char* end = nullptr;
           const double v = std::strtod(s.c_str(), &end);
           // "10s" fails because text is left over, "nan" because !(v > 0) holds for it where v <=
           // 0 would not, and "1e999" because it overflows to infinity.
           if (s.empty() || *end != '\0' || !(v > 0) || !std::isfinite(v))
             throw CLI::ValidationError("--time-limit", "expected a number of seconds above 0, got '" + s + "'");
           o.time_limit = v;
         },
         "Stop after SECONDS of wall-clock time")
      ->type_name("SECONDS");
  app.add_option("-j,--jobs", o.jobs, "Run N independent searches on N threads (0 = one per core the process may use)")
      ->type_name("N")
      ->check(whole_number(0, kMaxJobs));
  app.add_option("--best", o.best,
                 "Keep the best board of the run in FILE, rewritten atomically; a better board of this puzzle "
                 "that FILE holds from an earlier run is kept, a FILE of another puzzle refused (exit 1), "
                 "a listing or input file of this run a usage error")
      ->type_name("FILE");
  app.add_flag("--force-best", o.force_best,
               "Replace a --best FILE that is not a board file or holds a board of another puzzle (a FILE that "
                "exists but cannot be read is refused all the same)");
  app.add_flag("-q,--quiet", o.quiet, "No console lines but errors, warnings and the summary line; no status line, no wait after a solution");
  // These options belong to a solver run: given with a subcommand they
  // would be ignored, which is refused as a usage error.
  app.parse_complete_callback([&app] {
    if (app.get_subcommands().empty()) return;
    // This list has to match the options registered above: one left out would be silently ignored
    // with a subcommand, and a name that is not registered makes get_option throw.
    for (const char* name : {"--dir", "--seed", "--time", "--time-limit", "--jobs", "--best", "--force-best", "--quiet"})
      if (app.get_option(name)->count() > 0)
        throw CLI::ValidationError(std::string(name), std::string("applies to a solver run, not to the subcommand ") +
                                                         app.get_subcommands().front()->get_name());
  });
  // Appended to the footer already set, so that text must be in place before this call.
  app.footer(app.get_footer() + R"(
Solver run (no subcommand):
  Input files config-velquor.txt, qzpieces.txt, qzhints.txt, order.txt; listing
  kerbolta.imp. --time T freezes the clock at T (today's date): the seed, both
  date headers and any reseed read T, so the run repeats the one started at T.
  --seed N keeps the clock for the headers and reseeds. --time-limit ends the
  run at the next check (at least every 0.1 s) with "Time limit reached - STOP",
  the date and the CPU time (exit 0). With -j N > 1 job K writes kerbolta-K.imp,
  prefixes its lines with "[K] " and starts from seed
  1 + (splitmix64(2^32*S + K) mod 2147483646), S the seed of job 1; the first
  job that solves stops the others ("Solved by job K - STOP"), the answer after
  the solution is read once, exit 0. --best FILE (relative to the current
  directory) names the puzzle, the seed, the test and the options that
  reproduce the board; a better board of this puzzle that FILE holds from an
  earlier run is kept (and said), a FILE of another puzzle or no board file
  is refused (exit 1) unless --force-best, one that cannot be read (no
  permission, a read error) always. Every listing and the --best file
  are checked before the search (exit 1, one line naming the file); listings
  of an earlier run that this run does not rewrite are named in a warning.
  The run ends with one summary line on standard output (also with -q): the
  best score, its job and test, the listing and board file that hold it, the
  elapsed time, the CPU time of the process (all jobs together), the start
  and the seed. A write that fails later ends the run with exit 1 (a --best
  fault stops every job: "Output error - STOP"). velquor without arguments
  writes no summary.
  Ctrl-C, SIGTERM or SIGHUP (also without arguments) or a closed standard
  output (| head): "Interrupted - STOP", the date and the CPU time, exit 130,
  143, 129 or 141. A further signal ends the program at once (exit 1; killed
  by SIGINT for a Ctrl-C at the terminal) only when it is a Ctrl-C at the
  terminal or comes 1 s after the first.
  Usage errors: exit 2.
  See README.md for the cluster scripts in scripts/.)");
}

// The order of steps matters: usage errors first, then the checks of every output, then warnings,
// and the search last, so a refused run has not spent time searching. `o.jobs` may be 0; job_count
// turns it into the real number, on which the listing names depend.
int run_solver(const RunOptions& o, Platform& pf, const std::atomic<int>* interrupt) {
  const double wall0 = pf.wall_seconds();
  const double cpu0 = pf.cpu_seconds();
  const int n = job_count(o);
  // The --best file is neither one of this run's listings nor one of its
  // input files: the board would replace it.
  if (!o.best.empty()) {
    std::string taken;
    // All listings of the run are compared, as same_path may match any of them: with three jobs
    // that is one name per job. The first clash found is the one reported.
    for (int k = 1; k <= n && taken.empty(); ++k)
      if (const std::string name = path_in(o.dir, listing_name(k, n)); same_path(o.best, name))
        taken = "the listing " + name;
    if (const std::string input = input_file_named(o.best, o.dir); taken.empty() && !input.empty())
      taken = "the input file " + input;
    if (!taken.empty()) {
      pf.error_write("velquor: --best: " + o.best + " is " + taken + " of this run; name another file\nrun with --help for more");
      return kUsageError;
    }
  }
  // Every output is checked before anything is written or searched.
  for (int k = 1; k <= n; ++k) {
    const std::string name = path_in(o.dir, listing_name(k, n));
    if (const int err = pf.write_problem(name); err != 0) {
      pf.error_write("velquor: " + file_fault("cannot create the listing", pf.file_path(name), err));
      return kExitFailure;
    }
  }
  std::unique_ptr<BestKeeper> keeper;
  if (!o.best.empty()) {
    keeper = std::make_unique<BestKeeper>(pf, o.best, o.force_best);
    std::optional<BoardPuzzle> pz;
    // The keeper needs the puzzle to tell whether the board already in FILE belongs to it.
    try {
      pz = board_puzzle(read_puzzle_record(pf, o.dir));
    } catch (const InputError&) {
      // The jobs report the fault of the input in their listings.
    }
    if (pz) {
      if (const std::string refusal = keeper->open(*pz); !refusal.empty()) {
        pf.error_write("velquor: " + refusal);
        return kExitFailure;
      }
    } else {
      // Without a readable puzzle there is nothing to compare, but FILE must still be writable.
      // The keeper is then dropped, and the hooks and the summary below work with a null one.
      if (const int err = pf.write_problem(o.best); err != 0) {
        pf.error_write("velquor: " + file_fault("cannot write the best board", pf.file_path(o.best), err));
        return kExitFailure;
      }
      keeper.reset();
    }
  }
  if (const std::string stale = stale_listings(pf, o.dir, n); !stale.empty()) pf.error_write("velquor: warning: " + stale);
  // Keeping an earlier board is plain information and silent with -q; any other note is a warning
  // and is shown even then.
  if (keeper && !keeper->note().empty()) {
    if (!keeper->kept_earlier())
      pf.error_write("velquor: warning: " + keeper->note());
    else if (!o.quiet)
      pf.console_write("velquor: " + keeper->note());
  }

  RunRecord record;
  JobHooks hooks;
  // The hooks capture `record` and `keeper` by reference, so both have to live until run_jobs
  // returns. board_file_of also fills `matched` and `total`, which the summary needs even when
  // there is no --best file.
  hooks.on_final_result = [&](const JobView& j) {
    int matched = 0, total = 0;
    BoardFile f = board_file_of(j.st, j.st.best, matched, total);
    record.final_result(j, matched, total);
    if (!keeper) return;
    f.comments = best_comments(o, j);
    // A failed write of the board file fails the whole run, not just the job that made the offer.
    if (keeper->offer(std::move(f), matched) == BestKeeper::Offer::kFailed) j.control.fail_run();
  };
  hooks.on_end = [&](const JobView& j, int) { record.end(j); };
  int status = run_jobs(o, pf, interrupt, hooks);
  if (keeper && keeper->failed()) {
    pf.error_write("velquor: " + keeper->error());
    // Only a status of 0 is turned into a failure; an exit status that already tells of an
    // interrupt or another fault is kept.
    if (status == 0) status = kExitFailure;
  }
  // Printed with -q too, but not when no job began a test, since there would be nothing to sum up.
  if (record.ran())
    pf.console_write(record.summary(o, n, keeper.get(), pf.wall_seconds() - wall0, pf.cpu_seconds() - cpu0));
  return status;
}

// One stop flag serves both sides: the platform gets it on construction and the jobs get it as
// `interrupt`, so a signal reaches either.
int run_solver(const RunOptions& o) {
  return with_run_signals([&](StopFlag& flag) {
    SystemPlatform pf(&flag);
    return run_solver(o, pf, &flag);
  });
}

}  // namespace vq::cli
