// Speed of the placement phase on a generated 16 x 16 puzzle of 22 figures
// (5 on the border lines, 17 inside, corner piece 1 fixed at (1,1)): each
// iteration runs one whole test (run_test): its set-up and placement phase,
// with nothing written (Verbosity 0) and no later phases (limref above the
// piece count).
#include <benchmark/benchmark.h>

#include "base/random.h"
#include "bench_puzzle.h"
#include "run/run_test.h"

namespace {

void BM_PlacementPhase16x16(benchmark::State& state) {
  vq::bench::B16 b16;
  vq::State& st = b16.st;
  vq::Out& out = b16.out;
  double cycles = 0.0;
  int32_t placed = 0;
  for (auto _ : state) {
    vq::begin_test(st);
    vq::run_test(st, out);
    cycles += st.moves;
    if (st.best.npl > placed) placed = st.best.npl;
  }
  state.counters["cycles_per_s"] = benchmark::Counter(cycles, benchmark::Counter::kIsRate);
  state.counters["most_pieces"] = placed;
}
BENCHMARK(BM_PlacementPhase16x16)->Unit(benchmark::kMillisecond);

}  // namespace
