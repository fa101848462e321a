// The exact search: a complete depth-first search over the cells of the
// board in a fixed order, with an explicit stack, candidate tables keyed by
// the figures of the sides that are already fixed, and a flag per used
// piece. The tree is split into subtrees that worker threads take from a
// queue; an idle worker makes a busy one hand over its shallowest untried
// alternatives, so that all threads stay busy to the end.
//
// Solution counts and node counts of a whole search (--all) are exact for
// every number of threads; with a fixed order the solutions reported are
// the first ones in the tree order of a one-thread search (kAuto with
// threads races two orders instead, see Order).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/board_sides.h"

namespace vq::exact {

inline constexpr int kMaxCells = 256;
inline constexpr int kMaxFigures = 30;  // figures 0..29

// The puzzle as the search sees it. Pieces and cells are 0-based here.
struct Puzzle {
  struct Hint {
    int piece = 0;     // 0-based piece number
    int x = 0, y = 0;  // 1-based column and row
    int rot = 0;       // quarter turns clockwise
  };
  int nx = 0, ny = 0;
  std::vector<std::array<int, 4>> sides;  // top, right, bottom, left as listed
  std::vector<int> labels;                // label of each piece
  std::vector<Hint> hints;
};

// Board side k (0 top, 1 right, 2 bottom, 3 left) of a piece turned by
// quarter turns clockwise: `shown` of base/board_sides.h, as every other
// 0-based count of the program.

// kAuto: looking for solutions (no `all`, no parts), several orders search
// side by side until one of them answers: on one thread rows, columns,
// spiral and anticlockwise spiral taking turns (growing from 2^14 nodes);
// with N threads the same on one of them beside a spiral search on the
// other N - 1 that stops at the first solution(s) any of them finds (unless
// `ordered`). Otherwise the spiral order.
// kColumns: column by column; kSpiralBack: rings from the outside in, each
// anticlockwise from its top-left cell (the rows and spiral orders with
// columns and rows swapped).
enum class Order { kAuto, kRows, kSpiral, kBorderFirst, kColumns, kSpiralBack };

struct Placement {
  int piece = -1;  // -1: empty
  int rot = 0;
};

// A board, row-major: cells[(y - 1) * nx + (x - 1)].
using Cells = std::vector<Placement>;

struct Options {
  Order order = Order::kAuto;
  bool all = false;     // count every solution
  long long limit = 0;  // stop after this many solutions (0: no limit; 1 without `all`)
  int jobs = 1;         // worker threads, at least 1
  int part = 1, parts = 1;  // search only part `part` of `parts` fixed parts
  bool symmetry = true;     // break the rotation symmetry of the board where it is safe
  // Stop as soon as the threads have found `limit` solutions, whichever
  // they are, instead of reporting the first ones in tree order (which can
  // mean finishing the subtrees before them).
  bool any = false;
  // kAuto with threads: the spiral order alone, reporting the first
  // solutions in its tree order (the same for every number of threads),
  // instead of rows and spiral side by side.
  bool ordered = false;
  // Counting all (`all` without a limit): called with every solution found,
  // on the thread that found it, in the order found (with several threads
  // their finds interleave); it must be safe to call from several threads.
  std::function<void(const Cells&)> on_solution;
  // When not null and not 0 (a signal arrived): every worker stops at its
  // next look at the shared state (every 4096 nodes), the search ends as
  // stopped. Null: never.
  const std::atomic<int>* stop_flag = nullptr;
};

// What the run control sees while the search runs (read on the calling
// thread only).
struct Progress {
  uint64_t nodes = 0;    // placements made so far
  int deepest = 0;       // most cells ever filled at once, hints included
  uint64_t deepest_version = 0;  // changes whenever a deeper board was found
  uint64_t solutions = 0;
};

enum class Outcome {
  kDone,     // the part of the tree asked for was searched (or the limit reached)
  kStopped,  // the caller stopped the search
};

struct Result {
  Outcome outcome = Outcome::kDone;
  uint64_t nodes = 0;
  uint64_t solutions = 0;          // counted (exact with `all` and a finished search)
  std::vector<Cells> recorded;     // the first solutions in tree order (up to the limit; 1 with `all`)
  int deepest = 0;
  Cells deepest_board;
  bool symmetry_broken = false;    // a corner piece was kept to some corners
  int symmetry_piece = -1;         // that piece
  int symmetry_factor = 1;         // solutions found * factor = solutions of the unrestricted board
};

// Called on the calling thread about every `tick_ms` milliseconds while the
// workers run; returning false stops the search.
using Monitor = std::function<bool(const Progress&)>;

class Search {
 public:
  Search(const Puzzle& pz, const Options& opt);
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // Hints that cannot be part of any solution (an outer side that does not
  // show the border figure, or two touching hints that do not match): the
  // tree is empty. Empty when the hints are consistent.
  const std::string& hint_conflict() const;

  // Runs the search. `monitor` may be empty.
  Result run(const Monitor& monitor = {}, int tick_ms = 50);

  // Board of the deepest partial placement found so far (for the caller's
  // periodic saving; thread-safe).
  Cells deepest_board() const;

  // Cells in the order of the search, hints excluded (for tests and reports).
  const std::vector<int>& cell_order() const;

  // The order that answered when rows and spiral took turns (kAuto).
  Order order_used() const;

  struct Impl;

 private:
  // The search, or with kAuto the searches in several orders side by side.
  std::vector<std::unique_ptr<Impl>> all_;
  bool race_ = false;  // the last one on threads of its own beside the others taking turns
  int winner_ = -1;
};

// The cells of the board (0-based, row-major) in the visiting order.
std::vector<int> cell_order(int nx, int ny, Order order);

// Matched and total shared sides of a board (empty cells match nothing).
void count_edges(const Puzzle& pz, const Cells& b, int& matched, int& total);
// The whole count of a board (base/board_sides.h).
SideCount side_count(const Puzzle& pz, const Cells& b);

}  // namespace vq::exact
