// `velquor bench`: runs the fixed whole runs of cli/bench.h and prints, per
// run and in total, the work of each phase and its rate, then the signature.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "cli/bench.h"
#include "cli/cli.h"
#include "exact/engine.h"
#include "exact/read_input.h"
#include "run/system_platform.h"

namespace vq::cli {

namespace {

// Units per second: in millions from ten thousand on.
std::string rate(double work, double seconds) {
  char buf[64];
  if (seconds <= 0.0) return "-";
  const double r = work / seconds;
  if (r >= 1e4)
    std::snprintf(buf, sizeof buf, "%.3f M/s", r / 1e6);
  else
    std::snprintf(buf, sizeof buf, "%.0f /s", r);
  return buf;
}

void phase_line(const char* name, const char* unit, const bench::PhaseWork& w) {
  if (w.work <= 0.0) return;
  std::printf("  %-11s %14.0f %-6s %8.3f s  %s\n", name, w.work, unit, w.seconds, rate(w.work, w.seconds).c_str());
}

void add(bench::PhaseWork& to, const bench::PhaseWork& w) {
  to.work += w.work;
  to.seconds += w.seconds;
}

// Serves the built-in files of one puzzle directory; nothing else.
class BuiltInFiles : public SystemPlatform {
 public:
  explicit BuiltInFiles(std::string dir) : dir_(std::move(dir)) {}
  std::optional<std::string> read_file(const std::string& name) override {
    std::string_view text = bench::bench_file(dir_ + "/" + name);
    if (text.empty()) return std::nullopt;
    return std::string(text);
  }

 private:
  std::string dir_;
};

// The exact search to its first solution on `exact9`, one thread. Not part
// of the signature: only its node count and rate are shown.
void exact_line() {
  BuiltInFiles pf("exact9");
  std::string error;
  std::optional<exact::Puzzle> pz = exact::read_puzzle(pf, "", error);
  if (!pz) {
    std::printf("exact: %s\n", error.c_str());
    return;
  }
  exact::Search search(*pz, exact::Options{});
  const double t0 = pf.wall_seconds();
  const exact::Result r = search.run();
  const double s = pf.wall_seconds() - t0;
  std::printf("exact: em_9_3_5 shuffled, first solution, 1 thread: %llu nodes in %.3f s  %s\n",
              static_cast<unsigned long long>(r.nodes), s, rate(static_cast<double>(r.nodes), s).c_str());
}

int run_bench() {
  std::vector<uint64_t> hashes;
  bench::PhaseWork placement, completion, annealing, kicks;
  double tests = 0, seconds = 0;
  for (const bench::BenchRun& run : bench::bench_runs()) {
    const bench::RunResult r = bench::run_one(run);
    hashes.push_back(r.hash);
    std::printf("%s: %s\n", r.name.c_str(), run.about);
    std::printf("  %d tests in %.3f s (%.1f tests/s), ended by \"%s\", exit status %d\n", r.tests, r.seconds,
                r.seconds > 0 ? r.tests / r.seconds : 0.0, r.last_line.c_str(), r.status);
    phase_line("placement", "cycles", r.placement);
    phase_line("completion", "boards", r.completion);
    phase_line("annealing", "moves", r.annealing);
    phase_line("kicks", "moves", r.kicks);
    std::printf("  hash %llu over %llu lines\n", static_cast<unsigned long long>(r.hash),
                static_cast<unsigned long long>(r.lines));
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
  exact_line();
  std::printf("signature: %llu\n", static_cast<unsigned long long>(bench::signature(hashes)));
  return 0;
}

}  // namespace

Command bench_command(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "bench", "Runs fixed whole runs in memory, prints the work and speed of each phase and the signature of their output");
  return Command{sub, [] { return run_bench(); }};
}

}  // namespace vq::cli
