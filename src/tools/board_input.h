// A board to draw or check, from either source the tools accept: a final
// list of the listings of a run (pieces by label, rotations found by the
// search of rotations.h) or a board file (pieces by number, with their
// rotations).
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

// Which final list of the listings read: the one with the most matched
// sides by the listing's own count ("Shared edges", the first of equals),
// or the last one of the listing.
enum class Pick { kBest, kLast };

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
  std::vector<std::string> listings;  // listing only: the listings read, in their order
  int lists_read = 0;         // listing only: the final lists read in them
  Pick pick = Pick::kBest;

  int cell(int col, int row) const { return (row - 1) * nx + (col - 1); }
  std::vector<CellPiece> cell_pieces() const;
};

// True when the text starts like a board file ("# velquor board").
bool is_board_file(const std::string& text);

// Reads the board that `path` names: a board file (first line "# velquor
// board"), a listing of any name, or a directory, where every kerbolta*.imp
// is read (kerbolta.imp, then kerbolta-K.imp by K, then the others by name).
// Of the final lists read, `pick` takes one; kLast in a directory of several
// listings is refused. The puzzle files come from `dir`, or else from the
// directory that `path` is or is in. The reader's warnings go to standard
// error as "`who`: warning: ..." lines. Throws ToolError.
LoadedBoard load_board(Platform& pf, const std::string& path, const std::optional<std::string>& dir,
                       Pick pick = Pick::kBest, int64_t node_limit = kDefaultNodeLimit,
                       const std::string& who = "velquor");

// "kerbolta-2.imp: final list 3 of 9 (line 190), test 12": where the final
// list of a board read from listings stands; for a board file its path.
std::string board_origin(const LoadedBoard& b);

// "(the best of 27 final lists in kerbolta-1.imp, kerbolta-2.imp and
// kerbolta-3.imp by their own count of matched sides)": how the final list
// was chosen; empty for a board file or a listing with a single final list.
std::string board_choice(const LoadedBoard& b);

// "(3, 2)": a cell as (column, row).
std::string cell_name(int col, int row);

}  // namespace vq::tools
