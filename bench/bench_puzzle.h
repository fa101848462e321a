// The benchmark puzzle bench/data/b16 read into a state record, with a
// platform whose output goes nowhere.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "base/memory_platform.h"
#include "base/random.h"
#include "input/readers.h"

namespace vq::bench {

// The in-memory platform at a fixed time of day, its output dropped.
struct QuietPlatform : MemoryPlatform {
  QuietPlatform() {
    now = LocalTime{2026, 12, 18, 10, 0, 0};
    cpu_step = 0.0;
    on_console = [](std::string_view) {};
    on_error = [](std::string_view) {};
    on_file_line = [](const std::string&, std::string_view) {};
  }
};

inline std::string read_b16(const std::string& name) {
  std::ifstream in(std::string(VELQUOR_BENCH_DATA) + "/b16/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Start-up of the benchmark puzzle: the files read, classes and fixed board
// built, the generator seeded.
inline void load_b16(State& st, Out& out) {
  read_puzzle(st, out, read_b16("config-velquor.txt"), read_b16("qzpieces.txt"), read_b16("qzhints.txt"),
              read_b16("order.txt"));
  seed_from_clock(st, out.platform().local_time());
}

// The loaded benchmark puzzle with its platform, output and state record.
struct B16 {
  B16() { load_b16(st, out); }
  QuietPlatform pf;
  Out out{pf};
  StatePtr holder = make_state();
  State& st = *holder;
};

}  // namespace vq::bench
