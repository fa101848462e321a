#include "cli/run_options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/best_board.h"
#include "run/system_platform.h"

namespace vq::cli {

namespace {

bool parse_clock_time(const std::string& s, ClockTime& t) {
  int h = 0, m = 0, sec = 0;
  char tail = 0;
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (s[i] < '0' || s[i] > '9') return false;
  if (std::sscanf(s.c_str(), "%2d:%2d:%2d%c", &h, &m, &sec, &tail) != 3) return false;
  if (h > 23 || m > 59 || sec > 59) return false;
  t = ClockTime{h, m, sec};
  return true;
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string clock_text(const LocalTime& t) { return two(t.hour) + ":" + two(t.minute) + ":" + two(t.second); }

// The header lines of a --best file written by a job.
std::vector<std::string> best_comments(const RunOptions& o, const JobView& j) {
  const State& st = j.st;
  std::vector<std::string> c;
  c.push_back("seed " + std::to_string(st.lseed[1]));
  c.push_back("test " + std::to_string(st.ntest));
  if (j.jobs > 1) c.push_back("job " + std::to_string(j.job) + " of " + std::to_string(j.jobs));
  std::string repro = "velquor";
  if (!o.dir.empty()) repro += " -d " + o.dir;
  repro += " --seed " + std::to_string(st.lseed[1]);
  if (j.start_time) repro += " --time " + clock_text(*j.start_time);
  c.push_back("reproduce: " + repro);
  return c;
}

}  // namespace

void add_run_options(CLI::App& app, RunOptions& o) {
  app.add_option("-d,--dir", o.dir, "Read the input files from DIR and write the listing there")
      ->type_name("DIR")
      ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
  app.add_option("--seed", o.seed, "Start from seed N (1..2147483646), not from the time of day")
      ->type_name("N")
      ->check(CLI::Range(1, 2147483646).description(""));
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
           if (s.empty() || *end != '\0' || !(v > 0) || !std::isfinite(v))
             throw CLI::ValidationError("--time-limit", "expected a number of seconds above 0, got '" + s + "'");
           o.time_limit = v;
         },
         "Stop after SECONDS of wall-clock time")
      ->type_name("SECONDS");
  app.add_option("-j,--jobs", o.jobs, "Run N independent searches on N threads (0 = one per core)")
      ->type_name("N")
      ->check(CLI::Range(0, kMaxJobs).description(""));
  app.add_option("--best", o.best, "Keep the best board of the run in FILE, rewritten atomically")
      ->type_name("FILE");
  app.add_flag("-q,--quiet", o.quiet, "No console lines but errors, no status line, no wait after a solution");
  // These options belong to a solver run: given with a subcommand they
  // would be ignored, which is refused as a usage error.
  app.parse_complete_callback([&app] {
    if (app.get_subcommands().empty()) return;
    for (const char* name : {"--dir", "--seed", "--time", "--time-limit", "--jobs", "--best", "--quiet"})
      if (app.get_option(name)->count() > 0)
        throw CLI::ValidationError(std::string(name), std::string("applies to a solver run, not to the subcommand ") +
                                                         app.get_subcommands().front()->get_name());
  });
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
  directory) names the seed, the test and the options that reproduce the board.
  Ctrl-C or SIGTERM: "Interrupted - STOP", the date and the CPU time, exit 130
  or 143; a second signal ends the program at once. Usage errors: exit 2.
  See README.md for the cluster scripts in scripts/.)");
}

int run_solver(const RunOptions& o, Platform& pf, const volatile std::sig_atomic_t* interrupt) {
  std::unique_ptr<BestBoardFile> best;
  JobHooks hooks;
  if (!o.best.empty()) {
    best = std::make_unique<BestBoardFile>(pf, o.best);
    BestBoardFile* bf = best.get();
    hooks.on_final_result = [bf, &o](const JobView& j) { bf->offer(j.st, best_comments(o, j)); };
  }
  return run_jobs(o, pf, interrupt, hooks);
}

int run_solver(const RunOptions& o) {
  SystemPlatform pf;
  return with_run_signals([&](const volatile std::sig_atomic_t* flag) { return run_solver(o, pf, flag); });
}

}  // namespace vq::cli
