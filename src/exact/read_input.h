// The exact search's view of a puzzle: the record of the one reader of the
// input files (input/puzzle_record.h), with 0-based pieces and the hints a
// board can show.
#pragma once

#include <optional>
#include <string>

#include "base/platform.h"
#include "exact/engine.h"
#include "input/puzzle_record.h"

namespace vq::exact {

Puzzle puzzle_of(const PuzzleRecord& r);

// Reads config-velquor.txt, qzpieces.txt and, when it exists, qzhints.txt
// from `dir` and writes the reader's warnings ("velquor exact: warning: ..."
// on standard error). On bad input returns nothing and sets `error` to the
// reader's message ("qzpieces.txt: line 7: ...").
std::optional<Puzzle> read_puzzle(Platform& pf, const std::string& dir, std::string& error);

}  // namespace vq::exact
