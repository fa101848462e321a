// The pass start: the loop of cycles that drives the placement search level
// by level, the level records, and the choice of the next cell.
#pragma once

#include "base/state.h"
#include "report/listing.h"
#include "search/constraints.h"

namespace vq {

// Start of the level records of a test: no slot of the set-up is stored yet
// (the save of level 0 stores them), and wloose tells whether the set-up
// left a piece on the board outside its slot or on the class lists (the
// records then keep the slot entries of all pieces).
void start_level_records(State& st);

// Saves the live working state as level record L (0..257), stamped with
// the current test: the slots not stored yet are stored (RunData::placed),
// the record names the last one. Levels above 257 have no record.
void save_level(State& st, int level);

// Restores level L, or, when L was not saved in the current test, the
// nearest lower level that was (level 0 at worst); npr := that level + 1,
// then the level check. Returns the level restored.
int restore_level(State& st, Out& out, int level);

// Cycles of the pass start until the move limit (iend = kMoveLimit) or the end
// of the order list (iend = kOrderListEnd).
void pass_start_cycles(State& st, Out& out);

// The second half of a cycle, once iok is 0: a scarce-list step or an order
// step, the border-figure check, then the pass; while the chosen cell is not
// free, the order step of the next level follows. `cell` is the record the
// chosen cell is collected into.
void choose_and_fill(State& st, Out& out, CellToFill& cell);
inline void choose_and_fill(State& st, Out& out) {
  CellToFill cell;
  choose_and_fill(st, out, cell);
}

}  // namespace vq
