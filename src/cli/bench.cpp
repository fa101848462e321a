/*
 * Runs built-in puzzles through the randomised solver or the exact search and reduces each run to
 * counts, seconds and a hash. A run entry names a puzzle directory, whose files are gathered into
 * a map by name and given to the solver; the outcome is copied into a flat result record. The
 * hashes of several runs can then be folded into one signature.
 */
#include "cli/bench.h"

#include <map>
#include <string>

#include "exact/engine.h"
#include "exact/read_input.h"
#include "base/memory_platform.h"
#include "run/hashed_run.h"

namespace vq::bench {

namespace {

// The input files of a built-in puzzle directory, by name.
std::map<std::string, std::string> built_in_files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "order.txt"}) {
    // An empty text leaves the name out of the map, so the solver sees no such file.
    std::string_view text = bench_file(dir + "/" + name);
    if (!text.empty()) files[name] = std::string(text);
  }
  return files;
}

}  // namespace

const std::vector<BenchRun>& bench_runs() {
  static const std::vector<BenchRun> runs = {
      {"b16-placement", "b16", LocalTime{2026, 12, 18, 10, 0, 0}, 100000.0,
       "16 x 16, placement phase only, 20000 cycles per test, 40 tests"},
      {"later5", "later5", LocalTime{2026, 12, 18, 11, 0, 0}, 1.0,
       "5 x 5, placement, completion, annealing and kicks with the long move limits of calculation type 0"},
      {"kicks8", "kicks8", LocalTime{2026, 12, 18, 12, 0, 0}, 1.0,
       "8 x 8, calculation type 5: completion and kicks of up to 5 moves, 300000 moves per test"},
      {"em7", "em7", LocalTime{2026, 12, 18, 13, 0, 0}, 1.0,
       "7 x 7 public benchmark em_7_3_6, placement phase, 50000 cycles per test"},
  };
  return runs;
}

RunResult run_one(const BenchRun& run) {
  const HashedRun h = run_hashed(built_in_files(run.dir), run.time, run.cpu_step);
  RunResult r;
  r.name = run.name;
  r.status = h.status;
  r.seconds = h.seconds;
  r.tests = h.tests;
  r.last_line = h.last_line;
  const RunTally& t = h.tally;
  r.placement = {t.placement.work, t.placement.seconds};
  r.completion = {t.completion.work, t.completion.seconds};
  r.annealing = {t.annealing.work, t.annealing.seconds};
  r.kicks = {t.kicks.work, t.kicks.seconds};
  r.lines = h.lines;
  r.hash = h.hash;
  return r;
}

const std::vector<ExactRun>& exact_runs() {
  static const std::vector<ExactRun> runs = {
      {"exact9-first", "exact9", false, "9 x 9 em_9_3_5 shuffled, to the first solution"},
      {"later5-all", "later5", true, "5 x 5 puzzle of later5, every solution"},
  };
  return runs;
}

ExactResult run_exact(const ExactRun& run) {
  ExactResult r;
  r.name = run.name;
  MemoryPlatform pf;
  pf.files = built_in_files(run.dir);
  pf.steady_wall = true;
  std::optional<exact::Puzzle> pz = exact::read_puzzle(pf, "", r.error);
  // Without a puzzle the result goes back before any search, carrying the run's name and the error
  // text.
  if (!pz) return r;
  exact::Options opt;
  opt.all = run.all;
  exact::Search search(*pz, opt);
  // Taken after reading and constructing the search, so the seconds cover run() alone.
  const double t0 = pf.wall_seconds();
  const exact::Result res = search.run();
  r.seconds = pf.wall_seconds() - t0;
  r.nodes = res.nodes;
  r.solutions = res.solutions;
  // The time stays out of the hashed text because it varies between runs. One solution with piece
  // 3 at rotation 0, then piece 7 at rotation 2, ends the text with "first 3/0 7/2"; with none
  // recorded it ends at "first".
  std::string text = "nodes " + std::to_string(r.nodes) + " solutions " + std::to_string(r.solutions) + " first";
  if (!res.recorded.empty())
    for (const exact::Placement& p : res.recorded.front())
      text.append(" ").append(std::to_string(p.piece)).append("/").append(std::to_string(p.rot));
  r.hash = fnv1a(text);
  return r;
}

uint64_t signature(const std::vector<uint64_t>& run_hashes) {
  uint64_t h = kFnvBasis;
  // Each hash continues from the one before, so the order of runs matters and an empty list gives
  // kFnvBasis. The newline keeps 1, 23 distinct from 12, 3.
  for (uint64_t v : run_hashes) h = fnv1a(std::to_string(v) + "\n", h);
  return h;
}

}  // namespace vq::bench
