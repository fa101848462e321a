// The listing block that shows a board cell by cell with its edge counts.
// It only writes: the caller counts the edges and keeps what the rules keep
// of them (the mismatched count in nbad).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/state.h"
#include "report/listing.h"

namespace vq {

// A table of the board's cells by column and row, 1..16 each.
using CellTable = int32_t[kMaxSide + 1][kMaxSide + 1];

// Lines 1..8 of the block: count line, table header and the rows of `table`.
void write_board_table(Out& out, const Config& c, std::string_view count_text, int count,
                       std::string_view table_text, const CellTable& table);

// The whole block: `count` and `table` (piece numbers or labels), then the
// edge counts of the board.
void board_report(Out& out, const Config& c, int count, const CellTable& table, const EdgeCounts& edges);

// The usual call: the board's own piece count and pieces.
inline void board_report(Out& out, const Config& c, const Board& b, const EdgeCounts& edges) {
  board_report(out, c, b.npl, b.nboard, edges);
}

}  // namespace vq
