// Local mismatch counts and the piece moves of the later phases: inner
// swap, border swap, rotation to the best orientation, and their undo.
// Slots stay with their cells; pieces move between slots. Every move looks
// only at its cells and their neighbours and allocates nothing.
#pragma once

#include "base/geometry.h"
#include "base/state.h"
#include "board/board.h"
#include "board/edge_count.h"

namespace vq {

// Kinds of move: an inner piece swapped with another inner piece, an inner
// piece turned, a border piece swapped with a border piece of its kind.
enum MoveKind : int {
  kInnerSwap = 1,
  kRotation = 2,
  kBorderSwap = 3,
};

// Mismatched sides of cell (x, y) of the working board; 0 when empty.
inline int bad(const State& st, int x, int y) { return cell_bad(st.work, x, y, st.cfg.nx, st.cfg.ny); }

inline bool adjacent(int x1, int y1, int x2, int y2) {
  int dx = x1 > x2 ? x1 - x2 : x2 - x1, dy = y1 > y2 ? y1 - y2 : y2 - y1;
  return (dx == 0 && dy == 1) || (dy == 0 && dx == 1);
}

// Distinct mismatched sides around two adjacent cells.
int pair_bad_count(const State& st, int x1, int y1, int x2, int y2);

// pair_bad_count for adjacent cells, otherwise the sum of both bad counts.
inline int local_bad(const State& st, int x1, int y1, int x2, int y2) {
  if (adjacent(x1, y1, x2, y2)) return pair_bad_count(st, x1, y1, x2, y2);
  return bad(st, x1, y1) + bad(st, x2, y2);
}

// local_bad when bad(x1, y1) is known to be bad1.
inline int local_bad(const State& st, int bad1, int x1, int y1, int x2, int y2) {
  if (adjacent(x1, y1, x2, y2)) return pair_bad_count(st, x1, y1, x2, y2);
  return bad1 + bad(st, x2, y2);
}

// Turn of the border sides of the top-left cell onto those of border cell
// (x, y): 0 top row and (1,1), 1 right column and (nx,1), 2 bottom row and
// (nx,ny), 3 left column and (1,ny).
int orientation_index(const Config& c, int x, int y);

// Keeps, of the present row of slot s at cell (x, y) and its turns by 1, 3
// and 2 (tried in this order), the first one with the fewest mismatched
// sides. Returns the mismatched count of the cell after, or -1 when the
// cell's count does not read row s (no piece there, or one whose slot is
// another): the row is then left as it is.
int best_orientation(State& st, int s, int x, int y);

// The three moves on slots s1 and s2 of the working board. Each fills `u`
// (MoveUndo, base/state.h) and returns the local bad count after the move.
int inner_swap(State& st, int s1, int s2, MoveUndo& u);
int border_swap(State& st, int s1, int s2, MoveUndo& u);
int rotation(State& st, int s1, MoveUndo& u);

// Puts back what a move changed: exactly what a copy of the board taken
// before the move would restore.
void undo_move(State& st, const MoveUndo& u);

// Kind of move for a first piece in (x, y): border cells give the border
// swap; inner cells draw once and give the inner swap when r < pperm,
// otherwise the rotation.
MoveKind choose_move(State& st, int x, int y);

}  // namespace vq
