/*
 * Loads the puzzle that the board tools work on and checks its labels. An InputError from the
 * reader leaves here as a ToolError, so callers have one type of input fault to handle.
 */
#include "tools/puzzle_data.h"

#include <map>

namespace vq::tools {

std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // Without this case "/b.txt" would give "", which means no directory.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void require_distinct_labels(const PuzzleData& pz) {
  const std::string file = path_in(pz.dir, kPieceFile);
  std::map<int, size_t> seen;
  for (size_t i = 0; i < pz.pieces.size(); ++i) {
    const PuzzleRecord::Piece& p = pz.pieces[i];
    const std::string at = file + ": line " + std::to_string(p.line) + ": ";
    if (p.label == 0) throw ToolError(at + "label 0 cannot be told from an empty cell in a final list");
    // emplace keeps the entry of the first piece with a label, so the message names the earlier
    // piece and its line.
    auto [it, fresh] = seen.emplace(p.label, i);
    if (!fresh)
      throw ToolError(at + "label " + std::to_string(p.label) + " already names piece " +
                      std::to_string(it->second + 1) + " (line " + std::to_string(pz.pieces[it->second].line) + ")");
  }
}

PuzzleData read_puzzle_data(Platform& pf, const std::string& dir, const std::string& who) {
  try {
    PuzzleData pz = read_puzzle_record(pf, dir);
    for (const std::string& w : pz.warnings) pf.error_write(who + ": warning: " + w);
    return pz;
  } catch (const InputError& e) {
    throw ToolError(e.what());
  }
}

}  // namespace vq::tools
