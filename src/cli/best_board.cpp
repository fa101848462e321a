/*
 * Turns a solver's board record into a board file and counts its matched sides. The record holds
 * piece numbers and the sides shown, not rotations, so each rotation is found again by turning the
 * piece's own sides until they agree.
 */
#include "cli/best_board.h"

#include "phases/moves.h"
#include "base/board_sides.h"
#include "board/edge_count.h"

namespace vq::cli {

BoardFile board_file_of(const State& st, const Board& b, int& matched, int& total) {
  const Config& c = st.cfg;
  BoardFile f;
  f.nx = c.nx;
  f.ny = c.ny;
  f.cells.resize(static_cast<size_t>(c.nx) * c.ny);
  for (int row = 1; row <= c.ny; ++row)
    for (int col = 1; col <= c.nx; ++col) {
      const int p = b.nboard[col][row];
      BoardCell& cell = f.at(col, row);
      cell.piece = p;
      // Such a cell keeps its number but skips the lookups below, which p indexes.
      if (p <= 0 || p > c.npuz) continue;
      const int32_t* shown = b.nz[b.islot[p]];
      for (int r = 0; r < 4; ++r) {
        int32_t turned[5];
        turn_row(st.nzp[p], turned, r);
        // The first match wins: 1 2 1 2 shown as 2 1 2 1 fits r = 1 and r = 3 and gets 1.
        if (turned[1] == shown[1] && turned[2] == shown[2] && turned[3] == shown[3] && turned[4] == shown[4]) {
          cell.rotation = r;
          break;
        }
      }
    }
  int32_t m = 0, bad = 0;
  edge_count(m, bad, b, c.nx, c.ny);
  matched = m;
  total = shared_sides(c.nx, c.ny);
  return f;
}

}  // namespace vq::cli
