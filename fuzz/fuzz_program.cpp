// The whole program in memory on arbitrary contents of the four input
// files. The input is split at lines "=====" into the configuration, the
// piece, hint and order files (a file after the last separator is
// missing); the configuration is bounded by bound_config (CPU budget 0,
// at most 200 moves, 10 with ncalc >= 1, limref 999) so that a run ends at
// test 10 at the latest.
#include <cstdint>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vq::fuzz::Files f = vq::fuzz::split_files(data, size);
  if (f[0]) f[0] = vq::fuzz::bound_config(*f[0]);
  vq::fuzz::run_in_memory(f);
  return 0;
}
