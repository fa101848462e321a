// The --best file: the best board of a run, rewritten atomically whenever a
// test's final result beats it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/state.h"
#include "report/board_file.h"
#include "report/listing.h"

namespace vq::cli {

// The board file of a board record: piece numbers as in the piece file and
// the rotation of each piece (the fewest quarter turns that give the sides
// it shows; 0 for a piece whose sides match no turn). `matched` and `total`
// get its matched and all shared sides.
BoardFile board_file_of(const State& st, const Board& b, int& matched, int& total);

// Shared by the jobs of a run: keeps the best score offered so far and
// writes a board that beats it, under one lock, through replace_file.
class BestBoardFile {
 public:
  BestBoardFile(Platform& pf, std::string path) : pf_(pf), path_(std::move(path)) {}

  // Offers the best board of the test that has just reached its final
  // result; `comments` are the header lines that say how to reproduce it.
  void offer(const State& st, const std::vector<std::string>& comments);

 private:
  Platform& pf_;
  std::string path_;
  std::mutex m_;
  int best_ = -1;
  bool failed_ = false;
};

}  // namespace vq::cli
