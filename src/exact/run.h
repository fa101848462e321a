// A whole exact search as the `exact` subcommand runs it: read the puzzle,
// search, report. All input and output goes through the Platform.
#pragma once

#include <functional>
#include <string>

#include "exact/breaks.h"
#include "exact/engine.h"
#include "base/platform.h"
#include "base/exit_status.h"
#include "report/best_keeper.h"

namespace vq::exact {

// The listing exact.imp and the board file exact-board.txt are written in
// the input directory; with --part K/N they are named exact-K-of-N.imp and
// exact-board-K-of-N.txt, so that parts can share the directory.

// Exit statuses of the exact search (base/exit_status.h).
using vq::kExitBadInput;
using vq::kExitNoSolution;
using vq::kExitSolved;
using vq::kExitStopped;

struct RunOptions {
  std::string dir;          // where the input files are and exact.imp and the default board file go
  std::string output;       // board file of the first solution ("": exact-board.txt in `dir`)
  std::string best;         // keeps the best partial board ("": none), see report/best_keeper.h
  bool force_best = false;  // replace a --best file that holds no board of this puzzle
  double time_limit = 0.0;  // seconds of elapsed time, 0: none
  Options search;
  // --breaks K: the search with breaks (exact/breaks.h) instead of the
  // complete search; `schedule` is the text of --break-schedule ("": the
  // default schedule), parsed against the board once it is read.
  bool with_breaks = false;
  BreakOptions breaks;
  std::string schedule;
};

// `interrupted` is polled a few times a second; true ends the search with
// the figures so far.
int run_exact(Platform& pf, const RunOptions& opt, const std::function<bool()>& interrupted = {});

// The final-list block of a board, by piece labels (the listing's layout).
std::vector<std::string> final_list_lines(const Puzzle& pz, const Cells& b);

// The board file of a board (size and cells, `comments` after the headers)
// and its matched shared sides.
BoardFile board_file_of(const Puzzle& pz, const Cells& b, const std::vector<std::string>& comments, int& matched);

// The board file text of a board, with the fingerprint of the puzzle.
std::string board_file_text(const Puzzle& pz, const Cells& b, const std::vector<std::string>& comments);

// The pieces as board files number them.
BoardPuzzle board_puzzle(const Puzzle& pz);

}  // namespace vq::exact
