// A fixed amount of work for instruction counts (valgrind --tool=callgrind)
// and quick timings, with nothing else in the process:
//   velquor_profile placement TESTS   placement phases of the 16 x 16 benchmark puzzle
//   velquor_profile kicks MOVES       one kick phase (ncalc 1) of that puzzle
//   velquor_profile anneal TESTS      completion and annealing phase of that puzzle
//                                     cut to 2,000,000 moves per test
//   velquor_profile run DIR [H M S]   a whole run in DIR at a fixed time of day
// Each prints the work done (cycles or moves), the CPU seconds, and for a
// whole run a hash of the listing and of the console.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/random.h"
#include "bench_puzzle.h"
#include "board/setup.h"
#include "phases/annealing.h"
#include "phases/completion.h"
#include "phases/kicks.h"
#include "run/driver.h"
#include "run/run_test.h"

namespace {

double cpu_now() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

uint64_t fnv(uint64_t h, std::string_view s) {
  for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
  return (h ^ '\n') * 1099511628211ull;
}

// Reads the input files from a directory; hashes what is written.
class DirPlatform : public vq::Platform {
 public:
  DirPlatform(std::string dir, vq::LocalTime t) : dir_(std::move(dir)), t_(t) {}
  uint64_t listing = 1469598103934665603ull, console = 1469598103934665603ull;

  vq::LocalTime local_time() override { return t_; }
  double cpu_seconds() override { return cpu_ += 0.001; }  // 1 ms per reading
  void console_write(std::string_view l) override { console = fnv(console, l); }
  void console_read_line() override {}
  void error_write(std::string_view l) override { std::fprintf(stderr, "%.*s\n", int(l.size()), l.data()); }
  std::optional<std::string> read_file(const std::string& name) override {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::unique_ptr<vq::LineSink> create_file(const std::string&) override {
    struct Sink : vq::LineSink {
      uint64_t& h;
      explicit Sink(uint64_t& t) : h(t) {}
      bool write(std::string_view l) override {
        h = fnv(h, l);
        return true;
      }
      bool close() override { return true; }
    };
    return std::make_unique<Sink>(listing);
  }
  bool replace_file(const std::string&, std::string_view) override { return true; }

 private:
  std::string dir_;
  vq::LocalTime t_;
  double cpu_ = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velquor_profile placement|kicks|anneal COUNT | run DIR [H M S]\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "run") {
    vq::LocalTime t{2026, 12, 18, 10, 0, 0};
    if (argc >= 6) {
      t.hour = std::atoi(argv[3]);
      t.minute = std::atoi(argv[4]);
      t.second = std::atoi(argv[5]);
    }
    DirPlatform pf(argv[2], t);
    double c0 = cpu_now();
    int status = vq::run_program(pf);
    std::printf("status %d listing %016llx console %016llx cpu %.3f s\n", status,
                static_cast<unsigned long long>(pf.listing), static_cast<unsigned long long>(pf.console),
                cpu_now() - c0);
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
