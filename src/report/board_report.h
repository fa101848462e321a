// The listing block that shows a board cell by cell with its edge counts.
#pragma once

#include "board/state.h"
#include "report/listing.h"

namespace vq {

// Lines 1..8 of the block: count line, table header and the rows of `table`.
void write_board_table(Out& out, const State& st, std::string_view count_text, int count,
                       std::string_view table_text, const int32_t (&table)[kMaxSide + 1][kMaxSide + 1]);

// The whole block for board `b`, showing `table` and `count`; sets st.nbad.
void board_report(Out& out, State& st, int count, const int32_t (&table)[kMaxSide + 1][kMaxSide + 1],
                  const Board& b);

// The usual call: the board's own pieces and count.
inline void board_report(Out& out, State& st, const Board& b) { board_report(out, st, b.npl, b.nboard, b); }

}  // namespace vq
