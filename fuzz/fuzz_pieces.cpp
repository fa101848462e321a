// The whole program in memory with a fuzzed pieces file; the other three
// files are those of the small fixed puzzle (a run of nine tests of at
// most 200 moves, stopped by the CPU budget at test 10).
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vq::fuzz::Files f = {vq::fuzz::kConfig, vq::fuzz::kPieces, vq::fuzz::kHints, vq::fuzz::kOrder};
  f[1] = std::string(reinterpret_cast<const char*>(data), size);
  vq::fuzz::run_in_memory(f);
  return 0;
}
