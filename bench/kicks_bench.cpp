// Speed of the kick phase on a 16 x 16 puzzle (ncalc = 1, fixed maxmoves):
// moves per second. The puzzle is generated here: a solved board with 5
// border and 17 inner figures, pieces numbered by kind; each iteration
// completes the empty board at random and runs the kick phase to its limit.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "board/board.h"
#include "board/state.h"
#include "phases/completion.h"
#include "phases/kicks.h"
#include "report/listing.h"

namespace {

class QuietPlatform : public vq::Platform {
 public:
  vq::LocalTime local_time() override { return {}; }
  double cpu_seconds() override { return 0.0; }
  void console_write(std::string_view) override {}
  void console_read_line() override {}
  void error_write(std::string_view) override {}
  std::optional<std::string> read_file(const std::string&) override { return std::nullopt; }
  std::unique_ptr<vq::LineSink> create_file(const std::string&) override { return nullptr; }
};

void make_puzzle(vq::State& st, int n) {
  vq::Config& c = st.cfg;
  c.nx = c.ny = n;
  c.npuz = n * n;
  c.nx1 = c.ny1 = n - 1;
  c.nbord = 4 * n - 4;
  c.nbord4 = c.nbord - 4;
  c.ncalc = 1;
  c.ntol = 2;
  c.pperm = 0.5f;
  c.damp = 0.1f;
  c.iverb = 0;
  uint32_t g = 12345;
  auto fig = [&](bool border) {
    g = g * 1103515245u + 12345u;
    uint32_t v = (g >> 16);
    return border ? static_cast<int>(v % 5) + 1 : static_cast<int>(v % 17) + 6;
  };
  int h[vq::kMaxSide + 2][vq::kMaxSide + 2] = {}, v[vq::kMaxSide + 2][vq::kMaxSide + 2] = {};
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x < n; ++x) h[x][y] = fig(y == 1 || y == n);
  for (int y = 1; y < n; ++y)
    for (int x = 1; x <= n; ++x) v[x][y] = fig(x == 1 || x == n);
  int ncorner = 0, nborder = 4, ninner = c.nbord;
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x) {
      int kind = vq::cell_kind(c, x, y);
      int p = kind == 2 ? ++ncorner : kind == 1 ? ++nborder : ++ninner;
      st.nzp[p][1] = y > 1 ? v[x][y - 1] : 0;
      st.nzp[p][2] = x < n ? h[x][y] : 0;
      st.nzp[p][3] = y < n ? v[x][y] : 0;
      st.nzp[p][4] = x > 1 ? h[x - 1][y] : 0;
      st.nlab[p] = p;
    }
  st.nfixed = 0;
  st.iseed = 4711;
}

void BM_KickPhase(benchmark::State& bs) {
  const double maxmoves = static_cast<double>(bs.range(0));
  vq::StatePtr holder = vq::make_state();
  vq::State& st = *holder;
  make_puzzle(st, 16);
  st.cfg.maxmoves = maxmoves;
  QuietPlatform pf;
  vq::Out out(pf);
  double moves = 0.0;
  for (auto _ : bs) {
    bs.PauseTiming();
    st.work.npl = 0;
    for (int x = 1; x <= 16; ++x)
      for (int y = 1; y <= 16; ++y) st.work.nboard[x][y] = 0;
    st.nlbest = 0;
    vq::complete_board(st, out);
    bs.ResumeTiming();
    vq::kick_phase(st, out);
    moves += st.moves;
  }
  bs.counters["moves_per_second"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
  bs.counters["best_score"] = st.nlbest;
}
BENCHMARK(BM_KickPhase)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace
