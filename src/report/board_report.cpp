/*
 * Writes a board to the listing as a table, each row led by its number, followed by edge counts
 * that the caller supplies.
 */
#include "report/board_report.h"

namespace vq {

void write_board_table(Out& out, const Config& c, std::string_view count_text, int count,
                       std::string_view table_text, const CellTable& table) {
  out.list("");
  out.list("");
  out.list(FreeLine().t(count_text).i(count));
  out.list("");
  out.list(FreeLine().t(table_text));
  out.list("");
  // Shows sixteen columns whatever nx is; with the leading blank of FreeLine, each number ends in
  // the column where its board_row field ends.
  out.list(FreeLine().t("        1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16"));
  out.list("");
  FmtItem items[kMaxSide + 1] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int y = 1; y <= c.ny; ++y) {
    items[0] = FmtItem(y);
    for (int x = 1; x <= c.nx; ++x) items[x] = FmtItem(table[x][y]);
    // The item count cuts the layout short: with nx = 4, five items are passed and the line ends
    // after the fourth cell.
    out.list(format_lines(layouts::board_row, items, c.nx + 1));
  }
}

void board_report(Out& out, const Config& c, int count, const CellTable& table, const EdgeCounts& edges) {
  write_board_table(out, c, " Total number of placed pieces :", count, " Table with all pieces :", table);
  out.list("");
  out.list(FreeLine().t("  Shared edges :").i(edges.matched));
  out.list(FreeLine().t("  Bad edges    :").i(edges.mismatched));
  out.list("");
}

}  // namespace vq
