// The best-board file of a run (`--best FILE` of the solver and of the exact
// search): read at the start, kept while it holds a better board of the same
// puzzle, replaced atomically by a strictly better board only.
//
// "The same puzzle" is the same board size and the same multiset of pieces.
// A board file carries the fingerprint of its puzzle ("# puzzle" header);
// a file written before the fingerprint existed is accepted when its size
// fits, its pieces are pieces of the puzzle, each on one cell, and the score
// of its header is the score of its cells with these pieces.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "base/board_sides.h"
#include "base/platform.h"
#include "report/board_file.h"

namespace vq {

// The pieces of a puzzle as board files number them: piece p (1-based) is
// sides[p - 1], its figures top, right, bottom, left.
struct BoardPuzzle {
  int nx = 0, ny = 0;
  std::vector<std::array<int, 4>> sides;

  int shared_sides() const { return vq::shared_sides(nx, ny); }
};

// 16 hex digits: a hash of the board size and of the multiset of pieces,
// each piece read in the turn whose figures (top, right, bottom, left)
// compare smallest, so that neither the order of the piece file nor the turn
// in which a piece is listed changes it.
std::string puzzle_fingerprint(const BoardPuzzle& pz);

// Matched shared sides of a board with these pieces: two occupied
// neighbours showing the same figure on the side between them. A cell whose
// piece is not in the puzzle counts as empty.
int board_matched_sides(const BoardPuzzle& pz, const BoardFile& b);

class BestKeeper {
 public:
  // `force`: a file that holds no board of this puzzle is replaced instead
  // of refused (--force-best).
  BestKeeper(Platform& pf, std::string path, bool force) : pf_(pf), path_(std::move(path)), force_(force) {}

  // At the start of the run, before any search: checks that the file can be
  // written and reads the board it holds, if it exists. Returns an empty
  // string, or the one line (without the program's prefix) that refuses the
  // run: the file cannot be written, or it exists but cannot be read (both
  // in the form of base/file_fault.h, whatever `force` says), or it is not a
  // board file or holds a board of another puzzle and `force` is not set.
  std::string open(const BoardPuzzle& pz);
  // After open(): one line that says what the file held and what happens to
  // it; empty when it did not exist.
  const std::string& note() const { return note_; }

  enum class Offer { kNotBetter, kWritten, kFailed };
  // Offers a board: written (with the size, score and fingerprint headers
  // and then `b.comments`) when its matched sides beat every board offered
  // so far and the board the file held at the start. kFailed when the write
  // fails, then and at every later offer; the message is in error().
  // Safe to call from several threads.
  Offer offer(BoardFile b, int matched);

  const std::string& path() const { return path_; }
  // All shared sides of the puzzle (after open()).
  int total() const { return total_; }
  // Matched sides of the board the file holds (-1: none).
  int best() const;
  // The file still holds the board it held at the start of the run.
  bool kept_earlier() const;
  // A write failed; error() is the line (without the program's prefix).
  bool failed() const;
  std::string error() const;

 private:
  Platform& pf_;
  std::string path_;
  bool force_;
  std::string fingerprint_;
  int total_ = 0;
  std::string note_;
  mutable std::mutex m_;
  int best_ = -1;
  bool earlier_ = false;  // best_ is the score of the board of an earlier run
  bool failed_ = false;
  std::string error_;
};

}  // namespace vq
