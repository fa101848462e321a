// Community piece lists: one piece per line, four figures top, right,
// bottom, left (0 on the outer border), and their checks against a board.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/puzzle_data.h"

namespace vq::tools {

// A malformed option value.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class PieceKind { kCorner, kBorder, kInner };

struct ListedPiece {
  std::array<int, 4> side{};  // top, right, bottom, left
  int line = 0;               // line of the list that holds it
  int number = 0;             // position among the pieces of the list, 1-based
  PieceKind kind = PieceKind::kInner;
};

struct PieceList {
  std::string name;  // file name used in messages
  std::vector<ListedPiece> pieces;
  int width = 0, height = 0;  // from a "W H" first line, else 0
  int header_line = 0;        // line of the first line's count or size, 0 = none
};

// Reads a list. Values are separated by blanks, tabs or commas; blank lines
// and '#' comments (whole lines or after the values) are skipped. The first
// line with values may hold a piece count, "W H", or a lone 0 instead of a
// piece. Every piece is classified: two adjacent border sides make a
// corner, one a border piece, none an inner piece; anything else is refused.
PieceList parse_piece_list(std::string_view text, const std::string& name);

struct BoardSize {
  int width = 0, height = 0;
};

// The board size: `given` when set (width > 0), else the list's "W H" line,
// else inferred from the counts of corners and border pieces (the wider side
// first). Throws when the counts cannot form a board.
BoardSize board_size(const PieceList& list, BoardSize given);

// Checks that the list fills a board of that size: 4 corners, 2(W+H)-8
// border pieces, the rest inner pieces, and that every figure appears an
// even number of times among the sides along the border and among the sides
// that face inwards (otherwise no solution can match them all).
void check_pieces(const PieceList& list, BoardSize size);

// Renumbers the figures 1..n in ascending order when the largest one is
// above `max_figure`; returns the original figure of each new one (empty
// when nothing was renumbered). Throws when more than `max_figure` different
// figures are used.
std::vector<int> renumber_figures(PieceList& list, int max_figure);

}  // namespace vq::tools
