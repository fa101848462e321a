// The input files of a puzzle (configuration, piece file, hint file) read
// for the exact search, by the same free-form rules as the solver's readers.
// This is the only place where the exact search uses the input layer.
#pragma once

#include <optional>
#include <string>

#include "exact/engine.h"
#include "base/platform.h"

namespace vq::exact {

// Name of input file `name` in directory `dir` ("" or "." is the current one).
std::string in_dir(const std::string& dir, const std::string& name);

// Reads config-velquor.txt (title, ipuz, board size; the search settings
// after line 3 are not used), qzpieces.txt and qzhints.txt (optional: a
// missing hint file means no hints). On bad input returns nothing and sets
// `error` to one line naming the file and, where it can, the line.
std::optional<Puzzle> read_puzzle(Platform& pf, const std::string& dir, std::string& error);

}  // namespace vq::exact
