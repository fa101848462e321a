// The cell to fill next to a known piece: its kind, its constraint entries
// and empty neighbours in their fixed order, and the choice of the pass.
#pragma once

#include "base/state.h"
#include "report/listing.h"

namespace vq {

// The cell across side ned(1) of the known cell (xk, yk), with nfi(1) the
// figure on that side. Returns false when that cell is not free: ned(1)
// outside 1..4, the side facing the edge of the board, or the cell taken.
// Otherwise fills ix, iy, kcell, ncon, nfi/ned 2..ncon, nempty and
// ixe/iye/ise 1..nempty and returns true.
bool collect_constraints(State& st, int xk, int yk);

// Runs the placement pass for the number of entries: 4, 3, 2, else 1
// (none, with iok = 0, when every slot of the tables is in use).
void dispatch_pass(State& st, Out& out);

}  // namespace vq
