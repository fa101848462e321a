// Shared pieces of the fuzz targets: a small valid puzzle, the in-memory
// run of the whole program and the bounding of a fuzzed configuration.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/state.h"

namespace vq::fuzz {

// A solvable 3 x 3 puzzle: corner 1 fixed at (1, 1), no hints, CPU budget
// 0, 200 moves per test and a limref above npuz, so that a run ends at the
// budget check of test 10 without entering the later phases.
extern const char* const kConfig;
extern const char* const kPieces;
extern const char* const kHints;
extern const char* const kOrder;

// A zeroed state record in its own memory mapping, ending right before an
// inaccessible guard page (and starting right after one). Untouched pages
// cost nothing, so a record per input is cheap; a heap record of this size
// would make the address sanitizer poison megabytes of shadow memory at
// every free.
class MappedState {
 public:
  MappedState();
  ~MappedState();
  MappedState(const MappedState&) = delete;
  MappedState& operator=(const MappedState&) = delete;
  State& operator*() { return *st_; }
  State* operator->() { return st_; }

 private:
  void* base_;
  size_t len_;
  State* st_;
};

// The four input files of a run, in the order configuration, pieces,
// hints, order; an empty optional is a missing file.
using Files = std::array<std::optional<std::string>, 4>;

// Splits a fuzz input at the first three lines that hold only "=====":
// configuration, pieces, hints, order. Files after the last separator
// present are missing.
Files split_files(const uint8_t* data, size_t size);

// Rewrites a configuration text so that a run on it stays short: the
// statement of line 4 (cpumax, maxmoves, iverb) becomes "0 M iverb" with
// M = min(maxmoves, cap), and the statement of line 9 (limref) becomes
// "999". The cap is kMaxMoves for ncalc <= 0, where it bounds the placement
// phase of a test, and kMaxKickMoves for ncalc >= 1, where it is the length
// of the kick phase: a kick move may use up to 100000 partner draws before
// it is given up. With limref 999 the later phases are entered only with
// ncalc >= 1 (the annealing, whose length comes from the number of pieces
// it moves, is never reached), and the budget check of test 10 stops the
// run. The statements are found with the program's own free-form reader;
// when a statement before them cannot be read the text is returned
// unchanged from there on (the run then ends at that input error).
inline constexpr double kMaxMoves = 200.0;
inline constexpr double kMaxKickMoves = 10.0;
std::string bound_config(std::string_view text);

// Runs the whole program in memory on these files with a fixed time of
// day and a CPU clock that advances one second per reading. Returns the
// exit status; aborts when it is not 0 or 1, or when standard error holds
// anything but border-side warnings and, for exit status 1, one line that
// names the file and the fault.
int run_in_memory(const Files& files);

}  // namespace vq::fuzz
