// The board file: a whole board as text, written by the solver's --best
// option and by the exact search, read by `velquor view` and `velquor check`.
//
//   # velquor board
//   # size 4 x 4
//   # score 22 / 24
//   # puzzle 3f2a91c07d5e8b64  (fingerprint of the pieces, see best_keeper.h)
//   # <any further comment lines: seed, test, options, ...>
//   4 4
//   1/0 5/1 6/1 2/1
//   ...                      (one line per row, top row first)
//
// Each cell is `piece/rotation`: the piece number (its position in the piece
// file, 1-based; 0 for an empty cell) and the rotation in quarter turns
// clockwise (0..3). Lines starting with '#' are comments; the score is the
// number of matched shared sides over all shared sides, 2*W*H - W - H.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

struct BoardCell {
  int piece = 0;  // 0 = empty
  int rotation = 0;
};

struct BoardFile {
  int nx = 0, ny = 0;
  std::vector<BoardCell> cells;       // row-major, cells[(row - 1) * nx + (col - 1)]
  std::vector<std::string> comments;  // header comment lines after size and score, without "# "
  int matched = -1, total = -1;       // from the score comment when present
  std::string fingerprint;            // from the "puzzle" comment; empty in files written without one
  std::vector<int> row_line;          // when parsed: the line of the text that holds each grid row

  const BoardCell& at(int col, int row) const { return cells[(row - 1) * nx + (col - 1)]; }
  BoardCell& at(int col, int row) { return cells[(row - 1) * nx + (col - 1)]; }
};

// The text of a board file: magic, size and score comments (score given as
// matched / total shared sides), the puzzle fingerprint when there is one,
// the extra comments, then the grid.
std::string format_board_file(const BoardFile& b, int matched, int total);

// Parses a board file. On failure returns nothing and sets `error` to a
// message naming the line ("line 7: ...").
std::optional<BoardFile> parse_board_file(std::string_view text, std::string& error);

}  // namespace vq
