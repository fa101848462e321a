// Speed of the kick phase on the generated 16 x 16 puzzle of bench/data/b16
// with the calculation type set to 1 (kicks of one move, straight after the
// completion) and a fixed move limit: each iteration runs one whole test
// (run_test): its set-up, the random completion of the board, the kick phase
// up to its limit and the final result, with nothing written (Verbosity 0).
#include <benchmark/benchmark.h>

#include "base/random.h"
#include "bench_puzzle.h"
#include "run/run_test.h"

namespace {

void BM_KickPhase16x16(benchmark::State& state) {
  vq::bench::B16 b16;
  vq::State& st = b16.st;
  vq::Out& out = b16.out;
  st.cfg.ncalc = 1;
  st.cfg.maxmoves = static_cast<double>(state.range(0));
  st.cfg.iverb = 0;
  double moves = 0.0;
  int32_t best = 0;
  for (auto _ : state) {
    vq::begin_test(st);
    vq::run_test(st, out);
    moves += st.moves;
    if (st.nlbest > best) best = st.nlbest;
  }
  state.counters["moves_per_s"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
  state.counters["best_matched"] = best;
}
BENCHMARK(BM_KickPhase16x16)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace
