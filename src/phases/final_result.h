// The final result of a test: the final list of positions by labels, the
// solved check, the removal of bad pieces and the list of well placed
// pieces.
#pragma once

#include "base/state.h"
#include "phases/phase_end.h"
#include "report/listing.h"

namespace vq {

// Reports the best board. kSolved when it is complete and has no
// mismatched side; otherwise its bad pieces are removed, the well placed
// ones listed with "Next attempt", and kNext is returned.
TestEnd final_result(State& st, Out& out);

// Empties, in the reference order (inner cells column by column, corners,
// first column, first row, last column, last row), every cell whose piece
// mismatches a neighbour still present when the cell is visited. Only the
// cells change; slots, rows and the piece count stay.
void remove_bad_pieces(Board& b, int nx, int ny);

}  // namespace vq
