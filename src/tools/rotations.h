// Rotations for a board whose cells are known only by their pieces (a
// final list names pieces, not how they are turned), and the score of a
// board with given rotations.
//
// Rule: the rotations are chosen jointly for the whole board so that as few
// border sides (sides on the edge of the board) as possible show a figure
// other than the border figure 0, as the solver turns its border pieces,
// and among those the number of matched shared sides is as large as
// possible. The search first looks for rotations without any fault (all
// shared sides matched, 0 on every border side) by backtracking over the
// cells in row order with a look one cell ahead; such rotations, when they
// exist, are the best there are. Otherwise a branch and bound over the cells
// in row order, started from a greedy board improved cell by cell and pair
// by pair, finds the best rotations; when it reaches its node limit (large
// badly matched boards), small blocks of cells are shaken and settled again
// a fixed number of times, and the result is the best found rather than a
// proven optimum. Each of the two searches stops after `node_limit` nodes.
// The result is deterministic: among equally good boards the first one the
// search meets is kept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/board_sides.h"

namespace vq::tools {

// What a cell holds: the figures of its piece as the piece file gives them
// (top, right, bottom, left), or nothing for an empty cell.
using CellPiece = std::optional<std::array<int, 4>>;

// The figure a turned piece shows on a side (`shown`), the neighbours and
// the count of a board's sides are those of base/board_sides.h.

struct Score {
  int matched = 0;        // shared sides between two occupied cells that match
  int mismatched = 0;     // shared sides between two occupied cells that do not
  int total = 0;          // all shared sides of the board (shared_sides)
  int border_faults = 0;  // sides on the board's edge that do not show 0
  int empty = 0;          // empty cells
};

Score score_board(int nx, int ny, const std::vector<CellPiece>& cells, const std::vector<int>& rotation);

// A side that does not fit, in row-major order of its cell: a shared side
// towards the right (side 1) or lower (side 2) neighbour whose two figures
// differ, then the cell's sides on the board's edge (0..3) that do not show 0.
struct SideFault {
  int col = 0, row = 0;
  int side = 0;  // 0 top, 1 right, 2 bottom, 3 left
  bool shared = false;
};

std::vector<SideFault> side_faults(int nx, int ny, const std::vector<CellPiece>& cells,
                                   const std::vector<int>& rotation);

struct RotationSearch {
  std::vector<int> rotation;  // per cell, row-major; 0 for empty cells
  Score score;
  bool proven = false;  // the search ran to its end: no rotations do better
  int64_t nodes = 0;
};

inline constexpr int64_t kDefaultNodeLimit = 2'000'000;

// Best rotations for the cells (row-major, nx * ny entries) by the rule
// above.
RotationSearch best_rotations(int nx, int ny, const std::vector<CellPiece>& cells,
                              int64_t node_limit = kDefaultNodeLimit);

}  // namespace vq::tools
