// A whole run of the program in memory with its output hashed: what
// `velquor bench` does for each of its runs and `velquor_profile run` for a
// puzzle directory, so that both give one hash for one run. Every listing
// and console line (standard error counts as console), except the lines
// that show CPU seconds, goes into a 64-bit FNV-1a hash; the run's hash
// joins the two with the exit status and the counts of placement cycles
// and later-phase moves.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "base/state.h"

namespace vq {

// 64-bit FNV-1a, continued from `h`.
inline constexpr uint64_t kFnvBasis = 14695981039346656037ull;
inline uint64_t fnv1a(std::string_view bytes, uint64_t h = kFnvBasis) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

struct HashedRun {
  int status = 0;          // exit status of the run
  int32_t tests = 0;       // tests started
  std::string last_line;   // last console line: how the run ended
  RunTally tally;          // work and time of each kind of phase
  double seconds = 0;      // the whole run, steady wall clock
  uint64_t lines = 0;      // listing and console lines hashed
  uint64_t listing = 0, console = 0;  // the hashes of the two streams
  uint64_t hash = 0;       // of the run
};

// Runs the program on `files` (input files by name) at time of day `time`,
// with a CPU clock that moves on by `cpu_step` seconds at every reading.
HashedRun run_hashed(const std::map<std::string, std::string>& files, LocalTime time, double cpu_step);

}  // namespace vq
