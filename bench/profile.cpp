// A fixed amount of work for instruction counts (valgrind --tool=callgrind)
// and quick timings, with nothing else in the process:
//   velquor_profile placement TESTS   placement phases of the 16 x 16 benchmark puzzle
//   velquor_profile kicks MOVES       one kick phase (ncalc 1) of that puzzle
//   velquor_profile anneal TESTS      completion and annealing phase of that puzzle
//                                     cut to 2,000,000 moves per test
//   velquor_profile run DIR [H M S [STEP]]
//                                     a whole run in DIR at a fixed time of day,
//                                     the CPU clock moving on by STEP seconds
//                                     (default 0.001) at every reading
// Each prints the work done (cycles or moves), the CPU seconds, and for a
// whole run the hash of its listing, console and counts that `velquor bench`
// prints for its runs (run/hashed_run.h): a bench run's directory, time and
// step give the bench's hash.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/random.h"
#include "bench_puzzle.h"
#include "board/setup.h"
#include "phases/annealing.h"
#include "phases/completion.h"
#include "phases/kicks.h"
#include "run/driver.h"
#include "run/hashed_run.h"
#include "run/run_test.h"

namespace {

double cpu_now() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The input files of a puzzle directory, by name.
std::map<std::string, std::string> files_in(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "order.txt"}) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in) continue;
    std::ostringstream ss;
    ss << in.rdbuf();
    files[name] = ss.str();
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velquor_profile placement|kicks|anneal COUNT | run DIR [H M S [STEP]]\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "run") {
    vq::LocalTime t{2026, 12, 18, 10, 0, 0};
    double cpu_step = 0.001;
    if (argc >= 6) {
      t.hour = std::atoi(argv[3]);
      t.minute = std::atoi(argv[4]);
      t.second = std::atoi(argv[5]);
    }
    if (argc >= 7) cpu_step = std::atof(argv[6]);
    double c0 = cpu_now();
    const vq::HashedRun r = vq::run_hashed(files_in(argv[2]), t, cpu_step);
    std::printf("status %d, %d tests, hash %llu over %llu lines, cpu %.3f s\n", r.status, r.tests,
                static_cast<unsigned long long>(r.hash), static_cast<unsigned long long>(r.lines), cpu_now() - c0);
    return 0;
  }

  const long count = std::atol(argv[2]);
  vq::bench::B16 b16;
  vq::State& st = b16.st;
  vq::Out& out = b16.out;
  st.cfg.iverb = 0;
  double work = 0.0;
  double c0 = cpu_now();
  if (mode == "placement") {
    for (long i = 0; i < count; ++i) {
      vq::begin_test(st);
      vq::run_test(st, out);  // the placement phase only: limref is above npuz
      work += st.moves;
    }
  } else if (mode == "kicks") {
    st.cfg.ncalc = 1;
    st.cfg.maxmoves = static_cast<double>(count);
    vq::begin_test(st);
    vq::test_setup(st);
    vq::complete_board(st, out);
    vq::kick_phase(st, out);
    work = st.moves;
  } else if (mode == "anneal") {
    for (long i = 0; i < count; ++i) {
      vq::begin_test(st);
      vq::test_setup(st);
      vq::complete_board(st, out);
      vq::annealing_phase(st, out, 2000000.0);
      work += st.moves;
    }
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  double cpu = cpu_now() - c0;
  std::printf("%s: %.0f cycles/moves in %.3f s CPU, %.3f M/s, seed now %d\n", mode.c_str(), work, cpu,
              work / cpu / 1e6, st.iseed);
  return 0;
}
