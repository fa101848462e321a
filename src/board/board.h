// Shared operations on the board model: the working class lists and board
// copies. The geometry (rotations, sides, neighbours, cell kinds) and the
// placement of a piece into the next slot are in base/geometry.h.
#pragma once

#include <algorithm>

#include "base/geometry.h"
#include "base/state.h"

namespace vq {

// Takes piece p out of every working class list; the other members keep
// their order. When `undo` is given it records where p was.
void remove_from_classes(State& st, int p, ClassRemoval* undo = nullptr);
// Puts back a piece removed with remove_from_classes.
void restore_to_classes(State& st, int p, const ClassRemoval& undo);

// Copies the class lists (counts and members 1..count of the classes in use).
void copy_classes(const Puzzle& pz, const ClassLists& from, ClassLists& to);

// Copies the live part of a board record (a Board or a level record):
// piece-to-slot index of pieces 1..npuz, slots 1..npl, the nx x ny cells.
template <class From, class To>
void copy_live_board(const Config& c, int npl, const From& from, To& to) {
  std::copy_n(from.islot + 1, c.npuz, to.islot + 1);
  std::copy_n(from.ixs + 1, npl, to.ixs + 1);
  std::copy_n(from.iys + 1, npl, to.iys + 1);
  if (npl > 0) std::copy_n(&from.nz[1][0], 5 * npl, &to.nz[1][0]);
  for (int x = 1; x <= c.nx; ++x) std::copy_n(&from.nboard[x][1], c.ny, &to.nboard[x][1]);
}

}  // namespace vq
