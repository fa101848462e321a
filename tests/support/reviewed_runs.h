// The reviewed whole runs: each a puzzle under tests/data, the time of day
// and CPU clock of the run, and how it ends. Every listing and console line
// of such a run is compared with tests/data/<dir>/expected_listing.txt and
// expected_console.txt, reviewed by hand and with the Python models of
// tests/tools; the runs through the placement search also against the
// plain twin of the level records (tests/level_records_test.cpp).
#pragma once

#include <ostream>

#include "support/fake_platform.h"
#include "support/puzzle_files.h"

namespace vq::testing {

enum class RunEnd { kBudget, kSolved };

struct ReviewedRun {
  const char* dir;
  LocalTime now;     // the time of day that seeds the run
  double cpu;        // CPU seconds at the first reading; every reading adds 0.25
  RunEnd end;
  int ipuz, nx, ny;  // for the check of a solved run's final list
  const char* about;
};

inline constexpr ReviewedRun kReviewedRuns[] = {
    {"placement4", {2026, 12, 18, 9, 30, 15}, 0.0, RunEnd::kBudget, 1, 4, 4,
     "4 x 4, corner 1 fixed at (1,1): every test's placement fills the board"},
    {"placement5", {2026, 12, 18, 9, 30, 15}, 0.0, RunEnd::kBudget, 1, 5, 5,
     "5 x 5, one hint, a random corner at every test (nch 5), nscar 1; tests end at the move limit or the "
     "order list's end"},
    {"placement_later", {2026, 12, 18, 10, 20, 30}, 1.0, RunEnd::kSolved, 1, 3, 3,
     "ncalc 0: test 1 goes through placement, completion, annealing and kicks to \"Next attempt\"; test 2 is "
     "solved"},
    {"anneal_paths", {2026, 12, 18, 9, 15, 11}, 1.0, RunEnd::kSolved, 1, 3, 3,
     "ncalc 0, move limit 1: the placement places nothing, so every test works on the best board kept from "
     "before (at first the empty board, limref 0); test 1's annealing records the completed board and ends "
     "with \"infinite loop 1-1...\"; test 2 adds nothing, its annealing ends at once and its kicks solve it"},
    {"direct_solved", {2026, 12, 18, 10, 20, 30}, 1.0, RunEnd::kSolved, 2, 4, 4,
     "ncalc 1: completion of the empty board and kicks solve it in the first test"},
    {"kicks_next", {2026, 12, 18, 10, 20, 30}, 1.0, RunEnd::kBudget, 1, 4, 4,
     "4 x 4, ncalc 2 (kicks of 1 or 2 moves), 12 moves per test, Verbosity 1: \"Next attempt\" until the "
     "budget check of test 10"},
    {"long_kicks", {2026, 12, 18, 10, 20, 30}, 1.0, RunEnd::kBudget, 1, 5, 5,
     "5 x 5, ncalc 6 (kicks of up to 6 moves, partners drawn once per kick), 400 moves per test, tolerance 3, "
     "damping 0.5, Verbosity 0"},
    {"hint_outside_slot", {2026, 12, 18, 16, 3, 30}, 0.0, RunEnd::kBudget, 1, 4, 4,
     "4 x 4, hints at (1,1) and (2,2), a random corner per test (nch 5) of which corner 4 shows 0 on every "
     "side, limref -3: test 1 draws corner 4 and places nothing, so its completion fills the empty best board "
     "into slots 1..16 over the fixed slots; later tests leave the hint pieces in the class lists while they "
     "stand on the board, and the search gives one of them a new slot before a level restore"},
    {"piece_twice_swap", {2026, 12, 18, 13, 36, 5}, 0.0, RunEnd::kBudget, 1, 4, 4,
     "the puzzle of hint_outside_slot at another time of day: a best board with a hint piece on it twice "
     "reaches the kick phase, whose inner swaps of cells apart then count \"after\" as both cells read after "
     "both turns"},
};

// Test names show the run's directory rather than its bytes.
inline void PrintTo(const ReviewedRun& r, std::ostream* os) { *os << r.dir; }

// A platform loaded with the run's puzzle, time of day and CPU clock.
inline FakePlatform platform_for(const ReviewedRun& run) {
  FakePlatform pf;
  load_puzzle(pf, run.dir);
  pf.now = run.now;
  pf.cpu = run.cpu;
  pf.cpu_step = 0.25;
  return pf;
}

}  // namespace vq::testing
