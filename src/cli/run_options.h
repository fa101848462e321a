// The options of a solver run (`velquor [options]`): parsed here, run by
// the job runner (run/job_runner.h), with the --best file written at each
// final result.
#pragma once

#include <csignal>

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
// flag that a signal handler sets to SIGINT or SIGTERM. Returns the exit
// status.
int run_solver(const RunOptions& o, Platform& pf, const volatile std::sig_atomic_t* interrupt);

// The same on the system platform, with the handlers of SIGINT and SIGTERM
// installed for the time of the run.
int run_solver(const RunOptions& o);

}  // namespace vq::cli
