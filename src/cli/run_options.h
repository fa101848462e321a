// The options of a solver run (`velquor [options]`): parsed here, run by
// the job runner (run/job_runner.h), with the --best file written at each
// final result.
#pragma once

#include <atomic>

#include "run/job_runner.h"

namespace CLI {
class App;
}

namespace vq::cli {

using vq::ClockTime;
using vq::job_seed;
using vq::kMaxJobs;
using vq::RunOptions;

// Registers the options of a solver run on the top-level command.
void add_run_options(CLI::App& app, RunOptions& o);

// Runs the solver with these options on the given platform (the console and
// the files of all jobs go through it). `interrupt`, when not null, is the
// stop flag that a signal handler sets (run/signals.h). Returns the exit
// status.
int run_solver(const RunOptions& o, Platform& pf, const std::atomic<int>* interrupt);

// The same on the system platform, with the signal handlers of a run.
int run_solver(const RunOptions& o);

}  // namespace vq::cli
