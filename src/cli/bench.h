// The fixed whole runs of `velquor bench`: each run is the whole program on
// a puzzle built into the executable, in memory (nothing read from or
// written to disk), at a fixed time of day and with a scripted CPU clock, so
// that it ends at the same test on every machine, hashed by run_hashed
// (run/hashed_run.h: every listing and console line but the CPU-seconds
// figures, with the run's counts of placement cycles and later-phase moves). Beside them, fixed searches of the exact engine on built-in
// puzzles: their node and solution counts and first solution are hashed
// the same way. The hashes of all runs, whole runs first, give the
// signature. A change that keeps the behaviour keeps the signature.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/listing.h"
#include "run/hashed_run.h"

namespace vq::bench {

// One fixed run: the puzzle (a directory of bench/data, built in), the time
// of day that seeds it, and the CPU seconds that every reading of the CPU
// clock adds (with the configured budget this fixes the test at which the
// budget check stops the run).
struct BenchRun {
  const char* name;
  const char* dir;
  LocalTime time;
  double cpu_step;
  const char* about;
};

// The runs, in the order in which they are run and hashed.
const std::vector<BenchRun>& bench_runs();

// Work and wall-clock time of one kind of phase over a run.
struct PhaseWork {
  double work = 0;     // placement cycles, completed boards, or moves
  double seconds = 0;
};

struct RunResult {
  std::string name;
  int status = 0;           // exit status of the run
  int32_t tests = 0;        // tests started
  std::string last_line;    // last console line: how the run ended
  PhaseWork placement, completion, annealing, kicks;
  double seconds = 0;       // the whole run
  uint64_t lines = 0;       // listing and console lines hashed
  uint64_t hash = 0;        // lines, cycles and moves of the run
};

// Runs one of bench_runs().
RunResult run_one(const BenchRun& run);

// One fixed search of the exact engine: the puzzle (a directory of
// bench/data) and what is searched for.
struct ExactRun {
  const char* name;
  const char* dir;
  bool all;  // count every solution (otherwise: to the first solution)
  const char* about;
};

// The exact searches, in the order in which they are run and hashed, after
// the whole runs.
const std::vector<ExactRun>& exact_runs();

struct ExactResult {
  std::string name;
  std::string error;   // the puzzle could not be read (then nothing else is set)
  uint64_t nodes = 0;
  uint64_t solutions = 0;
  double seconds = 0;
  uint64_t hash = 0;   // nodes, solutions and the first solution's placements
};

// Runs one of exact_runs() on one thread.
ExactResult run_exact(const ExactRun& run);

// The signature of the runs' hashes, in order.
uint64_t signature(const std::vector<uint64_t>& run_hashes);

// Contents of a built-in data file ("b16/qzpieces.txt"); empty when unknown.
std::string_view bench_file(std::string_view name);

}  // namespace vq::bench
