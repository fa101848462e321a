// A board to draw or check, from either source the tools accept: the last
// final list of a listing (pieces by label, rotations found by the search of
// rotations.h) or a board file (pieces by number, with their rotations).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/platform.h"
#include "tools/final_list.h"
#include "tools/puzzle_data.h"
#include "tools/rotations.h"

namespace vq::tools {

struct LoadedBoard {
  std::string source;  // the listing or board file read
  bool from_listing = false;
  PuzzleData puzzle;
  int nx = 0, ny = 0;
  std::vector<int> piece;     // per cell, row-major: piece number, 0 = empty or unknown label
  std::vector<int> label;     // per cell: the label the listing shows (board file: the piece's label)
  std::vector<int> rotation;  // per cell
  std::vector<int> row_line;  // line of the source that holds each row
  Score score;
  RotationSearch search;      // listing only: how the rotations were found
  FinalList final_list;       // listing only

  int cell(int col, int row) const { return (row - 1) * nx + (col - 1); }
  std::vector<CellPiece> cell_pieces() const;
};

// True when the text starts like a board file ("# velquor board").
bool is_board_file(const std::string& text);

// Reads `path` (listing or board file, told apart by its first line) and the
// puzzle files from `dir`, or from the directory of `path` when `dir` is not
// given. The reader's warnings go to standard error as "`who`: warning:
// ..." lines. Throws ToolError.
LoadedBoard load_board(Platform& pf, const std::string& path, const std::optional<std::string>& dir,
                       int64_t node_limit = kDefaultNodeLimit, const std::string& who = "velquor");

// "(3, 2)": a cell as (column, row).
std::string cell_name(int col, int row);

}  // namespace vq::tools
