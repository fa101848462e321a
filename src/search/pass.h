// The placement pass: fills the cell to fill (CellToFill, made by
// collect_constraints) with a randomly drawn piece that fits, guarded by the
// look-ahead. Sets iok (kPlaced or kNotPlaced).
#pragma once

#include "base/state.h"
#include "report/listing.h"
#include "search/constraints.h"

namespace vq {

// Runs the placement pass for the number of entries: 4, 3, 2, else 1
// (none, with iok = kNotPlaced, when every slot of the tables is in use).
// Returns the number of pieces the pass tried and rejected.
int dispatch_pass(State& st, Out& out, const CellToFill& cell);

// The pass with 4, 3 or 2 known sides: candidates by the fit test on
// entries 1..known, the smallest fitting rotation, give-up against the
// candidate count. Returns the number of pieces tried and rejected.
int placement_pass(State& st, Out& out, const CellToFill& cell, int known);

// The pass with one known side (an inner cell): every member of class
// nfi(1) is a candidate, turned by its first side showing nfi(1). Returns
// the number of pieces tried and rejected.
int placement_pass_one(State& st, Out& out, const CellToFill& cell);

// Acceptance of the piece just placed in slot npl of `cell`, which fits
// every entry of the cell: a scarce entry for each empty neighbour i with
// bit i of `scarce` set (the look-ahead's; 0 when a placement is accepted
// without it), running score, best board and its report.
void accept_placement(State& st, Out& out, const CellToFill& cell, unsigned scarce);

}  // namespace vq
