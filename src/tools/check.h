// `velquor check`: verifies a board on its own, without the search code:
// every piece used once, every shared side matched, every border side 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/platform.h"
#include "tools/board_input.h"
#include "tools/rotations.h"

namespace vq::tools {

struct CheckOptions {
  std::optional<std::string> input;       // directory, listing or board file (load_board); default `dir`, or else
                                          // the current directory
  std::optional<std::string> dir;         // puzzle files (and, without `input`, the listings) here
  std::optional<std::string> board_file;  // check this board file (the puzzle files from `input` when no `dir`)
  bool last = false;                      // the last final list of the listing, not the best one
  int64_t node_limit = kDefaultNodeLimit;  // of the search of rotations
};

// Writes the verdict on the console, errors on standard error. Returns 0
// for a complete valid solution, 1 otherwise (also for bad input).
int run_check(Platform& pf, const CheckOptions& opt);

}  // namespace vq::tools
