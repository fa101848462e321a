// `velquor bench`: runs the fixed whole runs of cli/bench.h and prints, per
// run and in total, the work of each phase and its rate, then the signature.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "base/exit_status.h"
#include "cli/bench.h"
#include "cli/cli.h"

namespace vq::cli {

namespace {

// Units per second: in millions from ten thousand on.
std::string rate(double work, double seconds) {
  char buf[64];
  // A time of zero or less gives "-", so the division below has a positive divisor even for a
  // phase too short for the clock.
  if (seconds <= 0.0) return "-";
  const double r = work / seconds;
  // 5,000,000 units in 2 s print as "2.500 M/s", while 9,000 units in 2 s stay below the limit and
  // print as "4500 /s".
  if (r >= 1e4)
    std::snprintf(buf, sizeof buf, "%.3f M/s", r / 1e6);
  else
    std::snprintf(buf, sizeof buf, "%.0f /s", r);
  return buf;
}

void phase_line(const char* name, const char* unit, const bench::PhaseWork& w) {
  // A phase without work gets no line at all, in the per-run block as well as in the totals.
  if (w.work <= 0.0) return;
  std::printf("  %-11s %14.0f %-6s %8.3f s  %s\n", name, w.work, unit, w.seconds, rate(w.work, w.seconds).c_str());
}

// Sums work and time apart, so that a rate over all runs is total work over total time. Runs of
// 100 units in 1 s and 100 units in 4 s give 200 / 5 = 40 per second, not the mean of 100 and 25.
void add(bench::PhaseWork& to, const bench::PhaseWork& w) {
  to.work += w.work;
  to.seconds += w.seconds;
}

int run_bench() {
  std::vector<uint64_t> hashes;
  bench::PhaseWork placement, completion, annealing, kicks;
  double tests = 0, seconds = 0;
  for (const bench::BenchRun& run : bench::bench_runs()) {
    const bench::RunResult r = bench::run_one(run);
    // signature() depends on the order of the hashes, so both loops push in list order and the
    // exact searches must stay behind the whole runs.
    hashes.push_back(r.hash);
    std::printf("%s: %s\n", r.name.c_str(), run.about);
    // The exit status of a run is only printed here; it does not change what the command itself
    // returns.
    std::printf("  %d tests in %.3f s (%.1f tests/s), ended by \"%s\", exit status %d\n", r.tests, r.seconds,
                r.seconds > 0 ? r.tests / r.seconds : 0.0, r.last_line.c_str(), r.status);
    phase_line("placement", "cycles", r.placement);
    phase_line("completion", "boards", r.completion);
    phase_line("annealing", "moves", r.annealing);
    phase_line("kicks", "moves", r.kicks);
    std::printf("  hash %llu over %llu lines\n", static_cast<unsigned long long>(r.hash),
                static_cast<unsigned long long>(r.lines));
    // Flushes after each run, so that its figures show up at once even when the output goes to a
    // pipe or a file.
    std::fflush(stdout);
    add(placement, r.placement);
    add(completion, r.completion);
    add(annealing, r.annealing);
    add(kicks, r.kicks);
    tests += r.tests;
    seconds += r.seconds;
  }
  std::printf("all runs: %.0f tests in %.3f s (%.1f tests/s)\n", tests, seconds, seconds > 0 ? tests / seconds : 0.0);
  phase_line("placement", "cycles", placement);
  phase_line("completion", "boards", completion);
  phase_line("annealing", "moves", annealing);
  phase_line("kicks", "moves", kicks);
  for (const bench::ExactRun& run : bench::exact_runs()) {
    const bench::ExactResult r = bench::run_exact(run);
    // An exact puzzle that cannot be read ends the command before the signature line, so a
    // signature is only printed when every run has added its hash.
    if (!r.error.empty()) {
      std::printf("%s: %s\n", r.name.c_str(), r.error.c_str());
      return kExitFailure;
    }
    // The exact searches add to the signature but not to the totals, which were already printed
    // above.
    hashes.push_back(r.hash);
    std::printf("%s: exact search, %s, 1 thread\n", r.name.c_str(), run.about);
    std::printf("  %llu nodes, %llu solutions in %.3f s  %s\n", static_cast<unsigned long long>(r.nodes),
                static_cast<unsigned long long>(r.solutions), r.seconds,
                rate(static_cast<double>(r.nodes), r.seconds).c_str());
    std::printf("  hash %llu\n", static_cast<unsigned long long>(r.hash));
    std::fflush(stdout);
  }
  std::printf("signature: %llu\n", static_cast<unsigned long long>(bench::signature(hashes)));
  return 0;
}

}  // namespace

Command bench_command(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "bench", "Runs fixed whole runs in memory, prints the work and speed of each phase and the signature of their output");
  sub->footer(
      "Runs the fixed whole runs built into the program (the puzzles of bench/data) in memory, without\n"
      "reading or writing a file, then an exact search to its first solution. Prints per run and in\n"
      "total the tests, the work of each phase (placement cycles, completed boards, annealing and kick\n"
      "moves) and its rate, and last \"signature: N\", a hash of every listing and console line of the\n"
      "runs (without the CPU seconds) and of the work counts: a change that keeps the behaviour keeps\n"
      "it. Rates depend on the machine and its load; compare instruction counts as well. Exit status 0.");
  return Command{sub, [] { return run_bench(); }};
}

}  // namespace vq::cli
