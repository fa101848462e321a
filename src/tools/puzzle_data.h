// The puzzle files that the board tools read beside a listing or a board
// file: the board size and piece layout from config-velquor.txt, the pieces
// from qzpieces.txt and, when present, the hints from qzhints.txt. The
// reading follows the solver's free-form rules but keeps its own tables, so
// the tools judge a board without the solver's code.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/platform.h"

namespace vq::tools {

// Bad or missing input. The message names the file and, where it helps,
// the line ("run/qzpieces.txt line 7: ...").
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr int kMaxSide = 16;

struct Piece {
  int label = 0;
  std::array<int, 4> side{};  // top, right, bottom, left, as in the piece file
  int line = 0;                // line of the piece file where it starts
};

struct Hint {
  int piece = 0;  // piece number, 1-based position in the piece file
  int col = 0, row = 0, rotation = 0;
};

struct PuzzleData {
  std::string dir;  // where the files were read ("" = current directory)
  int ipuz = 1;
  int nx = 0, ny = 0;
  std::vector<Piece> pieces;  // pieces[p - 1] is piece number p
  std::vector<Hint> hints;    // empty when qzhints.txt is missing
  bool have_hints = false;

  // Piece number (1-based) of a label, 0 when no piece has it.
  int piece_of_label(int label) const;
  // Throws ToolError when two pieces share a label or a label is 0 (which
  // a final list cannot tell from an empty cell).
  void require_distinct_labels() const;
};

// `dir`/`name`, or `name` alone for the current directory ("" or ".").
std::string path_in(const std::string& dir, const std::string& name);
// The directory part of a path ("" when it has none).
std::string dir_of(const std::string& path);

// Reads config-velquor.txt (title, ipuz, nx, ny), qzpieces.txt and, when it
// exists, qzhints.txt from `dir`. Throws ToolError.
PuzzleData read_puzzle_data(Platform& pf, const std::string& dir);

}  // namespace vq::tools
