// Speed of the placement phase on a generated 16 x 16 puzzle of 22 figures
// (5 on the border lines, 17 inside, corner piece 1 fixed at (1,1)): each
// iteration runs one test's set-up and placement phase, with nothing
// written (Verbosity 0) and no later phases (limref above the piece count).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "board/setup.h"
#include "input/readers.h"
#include "run/random.h"
#include "search/placement.h"

namespace {

// Console output of the start-up goes nowhere; there is no listing.
class QuietPlatform : public vq::Platform {
 public:
  vq::LocalTime local_time() override { return vq::LocalTime{2026, 12, 18, 10, 0, 0}; }
  double cpu_seconds() override { return 0.0; }
  void console_write(std::string_view) override {}
  void console_read_line() override {}
  void error_write(std::string_view) override {}
  std::optional<std::string> read_file(const std::string&) override { return std::nullopt; }
  std::unique_ptr<vq::LineSink> create_file(const std::string&) override { return nullptr; }
};

std::string read_text(const std::string& name) {
  std::ifstream in(std::string(VELQUOR_BENCH_DATA) + "/b16/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void BM_PlacementPhase16x16(benchmark::State& state) {
  QuietPlatform pf;
  vq::Out out(pf);
  vq::StatePtr holder = vq::make_state();
  vq::State& st = *holder;
  vq::read_configuration(st, out, read_text("config-velquor.txt"));
  vq::read_pieces(st, out, read_text("qzpieces.txt"));
  vq::read_hints(st, read_text("qzhints.txt"));
  vq::read_order(st, read_text("order.txt"));
  vq::build_classes(st, out);
  vq::fix_pieces(st, out);
  vq::seed_from_clock(st, pf.local_time());
  double cycles = 0.0;
  int64_t best0 = st.nbrec;
  int32_t placed = 0;
  for (auto _ : state) {
    vq::test_reset(st);
    ++st.ntest;
    vq::test_setup(st);
    st.npr = 0;
    st.iok = 1;
    for (int k = 1; k <= st.cfg.npuz; ++k) st.nback[k] = st.nfail[k] = 0;
    vq::placement_phase(st, out);
    cycles += st.moves;
    if (st.best.npl > placed) placed = st.best.npl;
  }
  state.counters["cycles_per_s"] = benchmark::Counter(cycles, benchmark::Counter::kIsRate);
  state.counters["best_boards_per_s"] =
      benchmark::Counter(static_cast<double>(st.nbrec - best0), benchmark::Counter::kIsRate);
  state.counters["most_pieces"] = placed;
}
BENCHMARK(BM_PlacementPhase16x16)->Unit(benchmark::kMillisecond);

}  // namespace
