#include "report/board_report.h"

#include "search/edge_count.h"

namespace vq {

void write_board_table(Out& out, const State& st, std::string_view count_text, int count,
                       std::string_view table_text, const int32_t (&table)[kMaxSide + 1][kMaxSide + 1]) {
  out.list("");
  out.list("");
  out.list(FreeLine().t(count_text).i(count));
  out.list("");
  out.list(FreeLine().t(table_text));
  out.list("");
  out.list(FreeLine().t("        1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16"));
  out.list("");
  FmtItem items[kMaxSide + 1] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int y = 1; y <= st.cfg.ny; ++y) {
    items[0] = FmtItem(y);
    for (int x = 1; x <= st.cfg.nx; ++x) items[x] = FmtItem(table[x][y]);
    out.list(format_lines(layouts::board_row, items, st.cfg.nx + 1));
  }
}

void board_report(Out& out, State& st, int count, const int32_t (&table)[kMaxSide + 1][kMaxSide + 1],
                  const Board& b) {
  write_board_table(out, st, " Total number of placed pieces :", count, " Table with all pieces :", table);
  int32_t matched = 0, bad = 0;
  edge_count(matched, bad, b, st.cfg.nx, st.cfg.ny);
  st.nbad = bad;
  out.list("");
  out.list(FreeLine().t("  Shared edges :").i(matched));
  out.list(FreeLine().t("  Bad edges    :").i(bad));
  out.list("");
}

}  // namespace vq
