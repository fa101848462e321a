// Speed of the kick phase on the generated 16 x 16 puzzle of bench/data/b16
// with the calculation type set to 1 (kicks of one move, straight after the
// completion) and a fixed move limit: each iteration runs one test's set-up,
// the random completion of the board and the kick phase up to its limit,
// with nothing written (Verbosity 0).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "board/setup.h"
#include "input/readers.h"
#include "phases/completion.h"
#include "phases/kicks.h"
#include "run/random.h"

namespace {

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

std::string read_b16(const std::string& name) {
  std::ifstream in(std::string(VELQUOR_BENCH_DATA) + "/b16/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void BM_KickPhase16x16(benchmark::State& state) {
  QuietPlatform pf;
  vq::Out out(pf);
  vq::StatePtr holder = vq::make_state();
  vq::State& st = *holder;
  vq::read_configuration(st, out, read_b16("config-velquor.txt"));
  vq::read_pieces(st, out, read_b16("qzpieces.txt"));
  vq::read_hints(st, read_b16("qzhints.txt"));
  vq::read_order(st, read_b16("order.txt"));
  vq::build_classes(st, out);
  vq::fix_pieces(st, out);
  vq::seed_from_clock(st, pf.local_time());
  st.cfg.ncalc = 1;
  st.cfg.maxmoves = static_cast<double>(state.range(0));
  st.cfg.iverb = 0;
  double moves = 0.0;
  int32_t best = 0;
  for (auto _ : state) {
    vq::test_reset(st);
    ++st.ntest;
    vq::test_setup(st);
    vq::complete_board(st, out);
    vq::kick_phase(st, out);
    moves += st.moves;
    if (st.nlbest > best) best = st.nlbest;
  }
  state.counters["moves_per_s"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
  state.counters["best_matched"] = best;
}
BENCHMARK(BM_KickPhase16x16)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace
