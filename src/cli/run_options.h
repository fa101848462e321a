// The options of a solver run (`velquor [options]`) and the run they ask
// for: one or several jobs, each a whole solver with its own state record on
// its own thread.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

#include "report/listing.h"

namespace CLI {
class App;
}

namespace vq::cli {

struct ClockTime {
  int hour = 0, minute = 0, second = 0;
};

struct RunOptions {
  std::string dir;                // -d: input files and listings; empty = current directory
  int32_t seed = 0;               // --seed: first seed of job 1; 0 = from the time of day
  std::optional<ClockTime> time;  // --time: the time of day the program reads
  double time_limit = 0.0;        // --time-limit, wall-clock seconds; 0 = none
  int jobs = 1;                   // -j: number of jobs; 0 = one per core
  std::string best;               // --best FILE; empty = none
  bool quiet = false;             // -q
};

// Registers the options of a solver run on the top-level command.
void add_run_options(CLI::App& app, RunOptions& o);

// Largest number of jobs of one run.
inline constexpr int kMaxJobs = 256;

// The seed that job `job` (1-based) of a run starts from, when job 1 starts
// from `first`: job 1 from `first` itself, job K >= 2 from
// 1 + (splitmix64(2^32 * first + K) mod 2147483646).
int32_t job_seed(int32_t first, int job);

// Runs the solver with these options on the given platform (the console and
// the files of all jobs go through it). `interrupt`, when not null, is the
// flag that a signal handler sets to SIGINT or SIGTERM. Returns the exit
// status.
int run_solver(const RunOptions& o, Platform& pf, const volatile std::sig_atomic_t* interrupt);

// The same on the system platform, with the handlers of SIGINT and SIGTERM
// installed for the time of the run.
int run_solver(const RunOptions& o);

}  // namespace vq::cli
