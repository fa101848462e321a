// How the later phases and a test end, and what they keep on the way: the
// ends of a phase and of a test, the new best board of the later phases and
// the message of a failed partner search.
#pragma once

#include "base/state.h"
#include "report/listing.h"

namespace vq {

// End of a later phase: kDone, the next phase (or the final result)
// follows; kAbandoned, the test ends.
enum class PhaseEnd { kDone, kAbandoned };

// End of a test: kNext, another test follows; kSolved, the run ends.
enum class TestEnd { kNext, kSolved };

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
