/*
 * Turns the input reader's record into the Puzzle that the exact search works on; an InputError
 * comes back as a message and an empty result, not as an exception.
 */
#include "exact/read_input.h"

namespace vq::exact {

Puzzle puzzle_of(const PuzzleRecord& r) {
  Puzzle pz;
  pz.nx = r.nx;
  pz.ny = r.ny;
  for (const PuzzleRecord::Piece& p : r.pieces) {
    pz.sides.push_back(p.side);
    pz.labels.push_back(p.label);
  }
  // The record counts columns and rows from 0, Puzzle::Hint from 1.
  for (const PuzzleRecord::Hint& h : r.hints) pz.hints.push_back(Puzzle::Hint{h.piece, h.col + 1, h.row + 1, h.rot});
  return pz;
}

std::optional<Puzzle> read_puzzle(Platform& pf, const std::string& dir, std::string& error) {
  try {
    const PuzzleRecord r = read_puzzle_record(pf, dir);
    for (const std::string& w : r.warnings) pf.error_write("velquor exact: warning: " + w);
    return puzzle_of(r);
  } catch (const InputError& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace vq::exact
