// Speed of the annealing phase on the generated 16 x 16 puzzle of
// bench/data/b16: each iteration runs one test's set-up, the random
// completion of the board and the annealing phase cut to a fixed number of
// moves (its own limit, 200000 moves per added piece, would take a minute),
// with nothing written (Verbosity 0).
#include <benchmark/benchmark.h>

#include "bench_puzzle.h"
#include "board/setup.h"
#include "phases/annealing.h"
#include "phases/completion.h"

namespace {

void BM_AnnealingPhase16x16(benchmark::State& state) {
  vq::bench::B16 b16;
  vq::State& st = b16.st;
  vq::Out& out = b16.out;
  st.cfg.iverb = 0;
  double moves = 0.0;
  for (auto _ : state) {
    vq::test_reset(st);
    ++st.ntest;
    vq::test_setup(st);
    vq::complete_board(st, out);
    vq::annealing_phase(st, out, static_cast<double>(state.range(0)));
    moves += st.moves;
  }
  state.counters["moves_per_s"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnnealingPhase16x16)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace
