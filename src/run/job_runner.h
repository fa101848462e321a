// The job runner of a solver run: one or several jobs, each a whole solver
// with its own state record, platform view and run control on its own
// thread, started behind one gate; the status line while they run; the
// signal handlers of the run. The command line (cli/run_options) parses the
// options into RunSettings and adds what is written at a final result.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/run_control.h"
#include "base/state.h"
#include "report/listing.h"

namespace vq {

struct ClockTime {
  int hour = 0, minute = 0, second = 0;
};

// What a run of jobs is asked to do.
struct RunOptions {
  std::string dir;                // -d: input files and listings; empty = current directory
  int32_t seed = 0;               // --seed: first seed of job 1; 0 = from the time of day
  std::optional<ClockTime> time;  // --time: the time of day the program reads
  double time_limit = 0.0;        // --time-limit, wall-clock seconds; 0 = none
  int jobs = 1;                   // -j: number of jobs; 0 = one per core
  std::string best;               // --best FILE; empty = none (written by the caller's hook)
  bool force_best = false;        // --force-best: replace a --best FILE of another puzzle
  bool quiet = false;             // -q
};

// Largest number of jobs of one run.
inline constexpr int kMaxJobs = 256;

// The seed that job `job` (1-based) of a run starts from, when job 1 starts
// from `first`: job 1 from `first` itself, job K >= 2 from
// 1 + (splitmix64(2^32 * first + K) mod 2147483646).
int32_t job_seed(int32_t first, int job);

// What a hook learns about a job at its final result.
struct JobView {
  const State& st;
  int job;   // 1-based
  int jobs;  // of the run
  const std::optional<LocalTime>& start_time;  // the time of day of its date header
  RunControl& control;  // fail_run() ends the run when a shared output fails
};

struct JobHooks {
  // Called on the job's thread at every final result of a test, before the
  // bad pieces are removed (e.g. to save the best board).
  std::function<void(const JobView&)> on_final_result;
  // Called on the job's thread when its run has ended, with its exit status.
  std::function<void(const JobView&, int)> on_end;
};

// The number of jobs the options ask for (-j 0: one per core the process
// may use).
int job_count(const RunOptions& o);

// The listing of job `job` of a run of `jobs`: kerbolta.imp for a single
// job, kerbolta-K.imp for job K of several.
std::string listing_name(int job, int jobs);

// Runs the jobs with these options on the given platform (the console and
// the files of all jobs go through it). `interrupt`, when not null, is the
// stop flag that a signal handler sets (run/signals.h). Returns the exit
// status.
int run_jobs(const RunOptions& o, Platform& pf, const std::atomic<int>* interrupt,
             const JobHooks& hooks = {});

// The plain run (`velquor` without arguments) on the given platform: one
// solver on the calling thread, with no limit and no status line, stopped
// only by the stop flag (null: never).
int run_plain(Platform& pf, const std::atomic<int>* interrupt);

// Number of processors this process may run on (its CPU affinity), at
// least 1: the count of `-j 0`.
int available_cores();

}  // namespace vq
