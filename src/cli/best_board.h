// The board of a solver's state record as a board file, for the --best file
// (report/best_keeper.h) and the summary of a run.
#pragma once

#include "base/state.h"
#include "report/board_file.h"

namespace vq::cli {

// The board file of a board record: piece numbers as in the piece file and
// the rotation of each piece (the fewest quarter turns that give the sides
// it shows; 0 for a piece whose sides match no turn). `matched` and `total`
// get its matched and all shared sides.
BoardFile board_file_of(const State& st, const Board& b, int& matched, int& total);

}  // namespace vq::cli
