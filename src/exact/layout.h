// What the depth-first searches of `exact` (the complete search and the
// search with breaks) build before they search: the hint board and its
// check, the symmetry rule, the cell order and, per cell of the order, the
// constraint pattern of its four sides; and the candidate table of a
// pattern. Internal to the exact library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exact/engine.h"

namespace vq::exact {

// One entry of a candidate table: a piece, its rotation and the figures it
// then shows on the four board sides.
struct Cand {
  uint16_t piece;
  uint8_t rot;
  uint8_t pad;
  uint8_t side[4];
};
static_assert(sizeof(Cand) == 8);

// How a side of a cell is constrained when the search reaches the cell.
enum SideKind : int { kOut = 0, kPrev = 1, kHint = 2, kFree = 3 };

// Candidates of all cells that share one constraint pattern, bucketed by
// the figures of the sides fixed by earlier cells (compressed row storage).
struct Table {
  std::vector<uint32_t> offsets;  // buckets + 1
  std::vector<Cand> cands;
};

// The constraint pattern of one cell of the order.
struct LevelPattern {
  int cell = 0;
  // Per side its kind and (for a hint) the figure, then the piece the
  // symmetry rule keeps out of the cell (-1: none): 9 values.
  std::vector<int> sig;
  // The sides fixed by earlier cells, in side order: the side of this
  // cell, and the index 4 * level + side of the figure facing it.
  int nref = 0;
  int ref_side[4] = {0, 0, 0, 0};
  uint16_t ref[4] = {4 * kMaxCells, 4 * kMaxCells, 4 * kMaxCells, 4 * kMaxCells};
  uint32_t mul[4] = {0, 0, 0, 0};  // figures^i: the weight of ref[i] in the bucket key
};

struct Layout {
  Puzzle pz;
  int ncell = 0;
  int nfig = 1;                 // figures 0..nfig-1 occur
  uint8_t used0[kMaxCells] = {};  // pieces taken by hints
  Cells hint_board;
  std::string conflict;         // why the hints cannot be part of a solution ("": they can)
  bool zero_outside_only = false;  // figure 0 can face only the outer border
  bool symmetry = false;        // a corner piece is kept to some corners
  int sym_piece = -1;
  int sym_factor = 1;
  std::vector<int> order;     // cells of the search, hints excluded
  std::vector<int> level_of;  // per cell its level in `order`, -1 for a hint cell
  std::vector<LevelPattern> patterns;  // per level

  explicit Layout(const Puzzle& p) : pz(p) {}

  // All of the above, in named steps.
  void build(Order cells, bool break_symmetry);
  void place_hints();
  void check_hints();
  void choose_symmetry(bool break_symmetry);
  void make_order(Order cells);
  void make_patterns();

  // The neighbour of `cell` across side k (-1 off the board), the figure a
  // hint shows on side k, the piece the symmetry rule keeps out of `cell`.
  int neighbour(int cell, int k) const;
  int hint_figure(int cell, int k) const;
  int excluded_at(int cell) const;

  // The candidate table of a pattern: every (piece, distinct turn) that
  // fits its fixed sides (kOut, kHint; figure 0 on no other side when
  // `zero_outside_only`), bucketed by the figures on its kPrev sides
  // (figures^k buckets for k such sides, the first side the lowest digit).
  std::unique_ptr<Table> make_table(const std::vector<int>& sig) const;
};

}  // namespace vq::exact
