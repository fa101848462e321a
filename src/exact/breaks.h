// The search with breaks: a depth-first search over a fixed cell order in
// which a placed piece may leave one of its sides towards the pieces placed
// before it unmatched (a break), at most `breaks` of them in a board, the
// i-th only from depth schedule[i - 1] on. It looks for the best complete
// board: once one with k breaks is found, only boards with fewer are
// searched. Candidates that match every placed neighbour are tried first,
// then (where the schedule allows a break) those that miss one side, from
// tables kept per missed side, so that nothing is allocated per node.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exact/engine.h"

namespace vq::exact {

// The default of --restart-nodes (measured: docs/exact.md).
inline constexpr uint64_t kDefaultRestartNodes = 1000000;

struct BreakOptions {
  Order order = Order::kRows;
  int breaks = 1;  // most mismatched shared sides of a board (K >= 1)
  // schedule[i]: the least depth (pieces placed by the search, this one
  // included) at which the (i+1)-th break may be made; non-decreasing,
  // at least `breaks` entries.
  std::vector<int> schedule;
  int target = 0;               // stop at the first complete board scoring at least this (0: none)
  // A thread starts its subtree again, freshly shuffled, after restart_nodes
  // times the next term of the Luby sequence 1 1 2 1 1 2 4 ... nodes (0: never).
  uint64_t restart_nodes = kDefaultRestartNodes;
  uint64_t seed = 1;            // the candidate order of each thread is shuffled from a seed derived from this
  bool shuffle = true;          // false: the tables' order (pieces by number), no shuffle
  int jobs = 1;
  int part = 1, parts = 1;
};

// The schedule that `--breaks K` uses without `--break-schedule` for a
// board of `cells` cells to place: the first break at 78 % of the cells,
// then one more at every further cell.
std::vector<int> default_schedule(int cells, int breaks);

// Parses a schedule: depths separated by commas, the last one optionally
// "D+S" (D, then one every S cells: D, D+S, D+2S, ...), expanded to
// `breaks` entries. Returns an empty string, or what is wrong.
std::string parse_schedule(const std::string& text, int breaks, std::vector<int>& out);

// A new best complete board, as the workers found it.
struct Improvement {
  int score = 0;        // matched shared sides
  uint64_t nodes = 0;   // nodes searched when it was found (all threads, about)
};

struct BreakProgress {
  uint64_t nodes = 0;
  int best_score = -1;             // of the best complete board (-1: none yet)
  int deepest = 0;                 // most cells filled at once, hints included
  uint64_t deepest_version = 0;    // changes whenever a deeper board was found
};

struct BreakResult {
  Outcome outcome = Outcome::kDone;  // kDone: the tree (within the bound) was searched, or the target reached
  bool target_reached = false;
  uint64_t nodes = 0;
  uint64_t restarts = 0;
  int best_score = -1;     // -1: no complete board found
  Cells best;              // the best complete board
  int deepest = 0;
  Cells deepest_board;
  std::vector<Improvement> unreported;  // found after the monitor's last call
};

// Called on the calling thread about every `tick_ms` milliseconds with the
// progress and the improvements since the last call; false stops the search.
using BreakMonitor = std::function<bool(const BreakProgress&, const std::vector<Improvement>&)>;

class BreakSearch {
 public:
  BreakSearch(const Puzzle& pz, const BreakOptions& opt);
  ~BreakSearch();
  BreakSearch(const BreakSearch&) = delete;
  BreakSearch& operator=(const BreakSearch&) = delete;

  const std::string& hint_conflict() const;
  BreakResult run(const BreakMonitor& monitor = {}, int tick_ms = 50);
  Cells best_board() const;     // thread-safe
  Cells deepest_board() const;  // thread-safe

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vq::exact
