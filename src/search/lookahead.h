// The look-ahead on the empty neighbours of a piece on trial.
#pragma once

#include <cassert>

#include "base/state.h"
#include "board/board.h"
#include "search/constraints.h"
#include "search/fit_test.h"

namespace vq {

// What the look-ahead finds for an empty neighbour: no available piece fits
// it (dead), at most nscar do (scarce), or more.
enum NeighbourVerdict : int8_t { kDeadNeighbour, kScarceNeighbour, kLiveNeighbour };

// Look-ahead for empty neighbour i (1..nempty) of `cell`, whose piece on
// trial is in `slot`: the constraint entries of the neighbour collected
// from the board, then the count of the available pieces that fit them.
// Changes nothing. The plain form, which the fast one below must agree with.
NeighbourVerdict look_ahead(const State& st, const CellToFill& cell, int slot, int i);

// The constraint entries of an empty neighbour of the cell to fill other
// than the side it shares with the cell: they stay the same while pieces
// are on trial in the cell, so a pass collects them once (on its first
// look-ahead that reaches the neighbour) and each trial adds only the figure the piece on trial turns
// towards the neighbour.
// Made by neighbour_needs only (a pass holds four, unset until its first
// look-ahead: the constructor, by being user-provided, keeps them so).
struct NeighbourNeeds {
  NeighbourNeeds() {}
  int32_t cls;  // class of the neighbour; -1 for an inner neighbour (the class of that figure)
  // Entry 1 the piece on trial (nfi[1] not set: each trial gives it; nop[1]
  // the neighbour's side facing the cell), entries 2..n the others.
  int32_t n;
  int32_t nfi[5], nop[5];
  // With two entries and figures_in_range: the pieces that fit both when
  // the piece on trial shows f are the set at pair + f * stride
  // (fit_test.h, pair_fitting); null otherwise.
  const uint64_t* pair;
  int32_t stride;
};
// The needs of empty neighbour i (1..nempty) of `cell`.
void neighbour_needs(const State& st, const CellToFill& cell, int i, NeighbourNeeds& need);

// Only "none", "at most nscar" and "more" matter: a count of fitting
// pieces stops at scarce_limit (in 64 bits, nscar may be the largest
// integer), and gives the verdict.
inline int64_t scarce_limit(const Config& c) { return c.nscar < 1 ? 1 : int64_t{c.nscar} + 1; }
inline NeighbourVerdict neighbour_verdict(const Config& c, int64_t count) {
  if (count == 0) return kDeadNeighbour;
  return count <= c.nscar ? kScarceNeighbour : kLiveNeighbour;
}

// The look-ahead for a neighbour with those needs by the fit test.
NeighbourVerdict look_ahead_by_fit_test(const State& st, const NeighbourNeeds& need, int f);

// The look-ahead for a neighbour with those needs when the piece on trial
// (already on the board and off the class lists) shows figure f towards it:
// a class count, one pair set in the class, or the fit test.
inline NeighbourVerdict look_ahead(const State& st, const NeighbourNeeds& need, int f) {
  const Config& c = st.cfg;
  const int cls = need.cls < 0 ? f : need.cls;
  if (need.n == 1) return neighbour_verdict(c, class_count_upto(st, cls, scarce_limit(c)));
  if (need.pair == nullptr) return look_ahead_by_fit_test(st, need, f);
  if (f < 0 || f > kMaxFigure) return kDeadNeighbour;  // no piece shows it
  const uint64_t* fitting = need.pair + f * need.stride;
  assert(fitting == pair_fitting(st, f, need.nop[1], need.nfi[2], need.nop[2]));
  return neighbour_verdict(c, class_count_upto(st, cls, fitting, scarce_limit(c)));
}

}  // namespace vq
