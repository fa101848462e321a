#include "cli/bench.h"

#include <chrono>
#include <string>

#include "exact/engine.h"
#include "exact/read_input.h"
#include "run/driver.h"

namespace vq::bench {

namespace {

// Lines that show CPU seconds depend on the machine; they are left out.
bool shows_cpu_seconds(std::string_view line) {
  return line.find("Total CPU time elapsed in seconds") != std::string_view::npos;
}

// Hash of a stream of lines, each fed with its line end.
struct LineHash {
  uint64_t h = kFnvBasis;
  uint64_t lines = 0;
  void add(std::string_view line) {
    if (shows_cpu_seconds(line)) return;
    h = fnv1a(line, h);
    h = fnv1a("\n", h);
    ++lines;
  }
};

class HashSink : public LineSink {
 public:
  explicit HashSink(LineHash& target) : target_(target) {}
  bool write(std::string_view line) override {
    target_.add(line);
    return true;
  }
  bool close() override { return true; }

 private:
  LineHash& target_;
};

// The whole program in memory: input files from the built-in data, listing
// and console hashed line by line, a fixed time of day, a CPU clock that
// moves on by a fixed step at every reading, and a steady wall clock for
// the phase times.
class BenchPlatform : public Platform {
 public:
  BenchPlatform(const BenchRun& run) : run_(run) {}
  LineHash listing, console;
  std::string last_console;

  LocalTime local_time() override { return run_.time; }
  double cpu_seconds() override {
    double v = cpu_;
    cpu_ += run_.cpu_step;
    return v;
  }
  void console_write(std::string_view line) override {
    console.add(line);
    last_console = std::string(line);
  }
  void console_read_line() override {}
  void error_write(std::string_view line) override { console.add(line); }
  std::optional<std::string> read_file(const std::string& name) override {
    std::string_view text = bench_file(std::string(run_.dir) + "/" + name);
    if (text.empty()) return std::nullopt;
    return std::string(text);
  }
  std::unique_ptr<LineSink> create_file(const std::string&) override {
    return std::make_unique<HashSink>(listing);
  }
  bool replace_file(const std::string&, std::string_view) override { return false; }
  double wall_seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

 private:
  const BenchRun& run_;
  double cpu_ = 0.0;
};

std::string count_text(double v) { return std::to_string(static_cast<int64_t>(v)); }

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
  BenchPlatform pf(run);
  StatePtr st = make_state();
  RunResult r;
  r.name = run.name;
  const double t0 = pf.wall_seconds();
  r.status = run_program(pf, *st);
  r.seconds = pf.wall_seconds() - t0;
  r.tests = st->ntest;
  r.last_line = pf.last_console;
  const RunTally& t = st->tally;
  r.placement = {t.placement.work, t.placement.seconds};
  r.completion = {t.completion.work, t.completion.seconds};
  r.annealing = {t.annealing.work, t.annealing.seconds};
  r.kicks = {t.kicks.work, t.kicks.seconds};
  r.lines = pf.listing.lines + pf.console.lines;
  r.hash = fnv1a("listing " + std::to_string(pf.listing.h) + " console " + std::to_string(pf.console.h) +
                 " status " + std::to_string(r.status) + " cycles " + count_text(r.placement.work) +
                 " moves " + count_text(r.annealing.work + r.kicks.work));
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
  BenchRun files{run.name, run.dir, LocalTime{}, 0.0, run.about};
  BenchPlatform pf(files);
  std::optional<exact::Puzzle> pz = exact::read_puzzle(pf, "", r.error);
  if (!pz) return r;
  exact::Options opt;
  opt.all = run.all;
  exact::Search search(*pz, opt);
  const double t0 = pf.wall_seconds();
  const exact::Result res = search.run();
  r.seconds = pf.wall_seconds() - t0;
  r.nodes = res.nodes;
  r.solutions = res.solutions;
  std::string text = "nodes " + std::to_string(r.nodes) + " solutions " + std::to_string(r.solutions) + " first";
  if (!res.recorded.empty())
    for (const exact::Placement& p : res.recorded.front())
      text.append(" ").append(std::to_string(p.piece)).append("/").append(std::to_string(p.rot));
  r.hash = fnv1a(text);
  return r;
}

uint64_t signature(const std::vector<uint64_t>& run_hashes) {
  uint64_t h = kFnvBasis;
  for (uint64_t v : run_hashes) h = fnv1a(std::to_string(v) + "\n", h);
  return h;
}

}  // namespace vq::bench
