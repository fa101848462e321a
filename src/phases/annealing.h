// The annealing phase: single moves of the pieces added by the completion,
// worse boards accepted with a probability that falls to zero.
#pragma once

#include "base/state.h"
#include "report/listing.h"

namespace vq {

enum class PhaseEnd { kDone, kAbandoned };

// Runs the phase on the completed working board (nscore = its matched
// sides). kAbandoned after "infinite loop 1-1...": the test ends. A
// positive `cut` ends the phase after that many moves at the latest (for
// benchmarks; the move limit and pworse keep their values).
PhaseEnd annealing_phase(State& st, Out& out, double cut = 0.0);

// A new best board of the later phases: the working board is copied into
// the best board and recounted; nscore, nlbest and maxedg take the matched
// count (nbad the mismatched one). With iverb >= 2 the new-best line and
// the board report of the best board follow.
void record_new_best(State& st, Out& out);

// The message of a failed partner search: blank line, the message with the
// two cells on the listing, the same line on the console, blank line on the
// listing.
void write_infinite_loop(Out& out, const char* text, int x1, int y1, int x2, int y2);

}  // namespace vq
