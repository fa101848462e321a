// The look-ahead on the empty neighbours of a piece on trial.
#pragma once

#include "base/state.h"
#include "search/constraints.h"

namespace vq {

// Look-ahead for empty neighbour i (1..nempty) of `cell`, whose piece on
// trial is in `slot`: true when the neighbour is dead (no available piece
// fits it); sets lscar[i] (at most nscar pieces fit it). Changes nothing
// else.
bool look_ahead(State& st, const CellToFill& cell, int slot, int i);

}  // namespace vq
