// The puzzle that the board tools judge a board against: the record of the
// one reader of the input files (input/puzzle_record.h), read from the
// directory of a listing or board file.
#pragma once

#include <stdexcept>
#include <string>

#include "base/platform.h"
#include "input/puzzle_record.h"

namespace vq::tools {

// Bad or missing input. The message names the file and, where it helps,
// the line ("run/qzpieces.txt: line 7: ...").
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A hint as `import` and `generate` write it to the hint file: piece number
// (1-based position in the piece file), cell (1-based), rotation.
struct Hint {
  int piece = 0;
  int col = 0, row = 0, rotation = 0;
};

using PuzzleData = PuzzleRecord;

// Throws ToolError when two pieces share a label or a label is 0 (which
// a final list cannot tell from an empty cell).
void require_distinct_labels(const PuzzleData& pz);

// The directory part of a path ("" when it has none).
std::string dir_of(const std::string& path);

// The record of the puzzle in `dir`, its warnings written to standard error
// as "`who`: warning: ..." lines. Throws ToolError with the reader's message.
PuzzleData read_puzzle_data(Platform& pf, const std::string& dir, const std::string& who);

}  // namespace vq::tools
