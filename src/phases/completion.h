// Completion of the working board: every empty cell gets a free piece
// drawn at random, corners and border pieces turned to the edge.
#pragma once

#include "base/state.h"
#include "report/listing.h"

namespace vq {

// Fills every empty cell of the working board (corners, border lines, inner
// cells, in this order), then scores the full board: nscore, nbad and
// ntotal. With iverb >= 1 the board report of the working board.
void complete_board(State& st, Out& out);

}  // namespace vq
