/*
 * Keeps one file holding the best board found for a puzzle. open() comes first: it computes the
 * fingerprint and the total, tests that the file can be written, and takes the score to beat from
 * a stored board that passes the checks. offer() then replaces the file only for a strictly higher
 * matched count, and its first failed write is final. The mutex guards the score and failure state
 * shared by threads, but fingerprint_ and total_ are set without it, so open() must finish before
 * other threads call offer().
 */
#include "report/best_keeper.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "base/file_fault.h"

namespace vq {

namespace {

// FNV-1a over the bytes of 32-bit values.
struct Hash64 {
  uint64_t h = 0xcbf29ce484222325ULL;
  // Takes the bytes from lowest to highest by shifting, so the hash does not depend on the byte
  // order of the machine.
  void add(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
      h ^= (u >> (8 * i)) & 0xffU;
      h *= 0x100000001b3ULL;
    }
  }
};

std::string size_text(int nx, int ny) { return std::to_string(nx) + " x " + std::to_string(ny); }

std::string score_text(int matched, int total) { return std::to_string(matched) + " / " + std::to_string(total); }

// Why the board is not one of this puzzle; empty when it is.
std::string foreign(const BoardPuzzle& pz, const BoardFile& b, const std::string& fingerprint) {
  if (b.nx != pz.nx || b.ny != pz.ny)
    return "a " + size_text(b.nx, b.ny) + " board, the puzzle is " + size_text(pz.nx, pz.ny);
  // A file without a fingerprint is judged by the piece and score checks below, which also run
  // when the fingerprint agrees.
  if (!b.fingerprint.empty() && b.fingerprint != fingerprint)
    return "puzzle " + b.fingerprint + ", the pieces here give " + fingerprint;
  const int npuz = static_cast<int>(pz.sides.size());
  std::vector<bool> used(static_cast<size_t>(npuz) + 1, false);
  for (const BoardCell& c : b.cells) {
    if (c.piece == 0) continue;
    // Parsed piece numbers are never negative, so this upper bound is enough to keep the index
    // into `used` in range.
    if (c.piece > npuz)
      return "piece " + std::to_string(c.piece) + ", the piece file has " + std::to_string(npuz);
    if (used[static_cast<size_t>(c.piece)]) return "piece " + std::to_string(c.piece) + " on two cells";
    used[static_cast<size_t>(c.piece)] = true;
  }
  const int matched = board_matched_sides(pz, b);
  // matched is -1 when the file had no readable score comment; there is then nothing to compare.
  if (b.matched >= 0 && b.matched != matched)
    return "its header says " + score_text(b.matched, b.total) + ", its cells match " +
           std::to_string(matched) + " sides with these pieces";
  return {};
}

}  // namespace

std::string puzzle_fingerprint(const BoardPuzzle& pz) {
  std::vector<std::array<int, 4>> pieces;
  pieces.reserve(pz.sides.size());
  for (const auto& s : pz.sides) {
    std::array<int, 4> least = s;
    // Tries the other three turns and keeps the smallest: {3,1,2,0} becomes {0,3,1,2}, whichever
    // turn the piece file lists.
    for (int r = 1; r < 4; ++r) {
      const std::array<int, 4> t = {s[r % 4], s[(r + 1) % 4], s[(r + 2) % 4], s[(r + 3) % 4]};
      least = std::min(least, t);
    }
    pieces.push_back(least);
  }
  // Sorting removes the order of the piece file; equal pieces stay as separate entries, so their
  // number still counts.
  std::sort(pieces.begin(), pieces.end());
  Hash64 h;
  h.add(pz.nx);
  h.add(pz.ny);
  h.add(static_cast<int32_t>(pieces.size()));
  for (const auto& p : pieces)
    for (int v : p) h.add(v);
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h.h));
  return buf;
}

int board_matched_sides(const BoardPuzzle& pz, const BoardFile& b) {
  const int npuz = static_cast<int>(pz.sides.size());
  // Columns and rows arrive 0-based here, while at() is 1-based. figure() indexes sides with piece
  // - 1, so it is valid only for cells that occupied() accepts.
  auto occupied = [&](int col, int row) {
    const int p = b.at(col + 1, row + 1).piece;
    return p >= 1 && p <= npuz;
  };
  auto figure = [&](int col, int row, int k) {
    const BoardCell& c = b.at(col + 1, row + 1);
    return shown(pz.sides[static_cast<size_t>(c.piece - 1)], c.rotation, k);
  };
  return count_sides(b.nx, b.ny, occupied, figure, false).matched;
}

std::string BestKeeper::open(const BoardPuzzle& pz) {
  fingerprint_ = puzzle_fingerprint(pz);
  total_ = pz.shared_sides();
  if (const int err = pf_.write_problem(path_); err != 0)
    return file_fault("cannot write the best board", pf_.file_path(path_), err);
  const std::optional<std::string> text = pf_.read_file(path_);
  if (!text) {
    // A file that exists but cannot be read may hold a better board of this
    // puzzle: it is never replaced unseen, --force-best or not.
    const int err = errno;
    // No file yet: best_ stays -1, so even a first board with 0 matched sides is written.
    if (err == ENOENT) return {};
    return file_fault("cannot read the best board", pf_.file_path(path_), err);
  }
  std::string refusal;
  std::string err;
  const std::optional<BoardFile> b = parse_board_file(*text, err);
  // Tested apart from the parse result, because the parser also accepts text that lacks this first
  // line.
  if (text->rfind("# velquor board", 0) != 0) {
    refusal = path_ + " is not a board file (its first line is not \"# velquor board\")";
  } else if (!b) {
    refusal = path_ + " is not a board file (" + err + ")";
  } else if (const std::string why = foreign(pz, *b, fingerprint_); !why.empty()) {
    refusal = path_ + " holds a board of another puzzle (" + why + ")";
  }
  if (!refusal.empty()) {
    if (!force_) return refusal + "; --force-best replaces it";
    // best_ stays -1 here, so the refused file's score does not count and the first offer is
    // written. Until then the file is left as it is.
    note_ = refusal + "; replaced by the first board of this run (--force-best)";
    return {};
  }
  std::lock_guard<std::mutex> l(m_);
  best_ = board_matched_sides(pz, *b);
  earlier_ = true;
  note_ = path_ + " holds a board of this puzzle with " + score_text(best_, total_) +
          " matched sides from an earlier run; only a better board replaces it";
  return {};
}

BestKeeper::Offer BestKeeper::offer(BoardFile b, int matched) {
  std::lock_guard<std::mutex> l(m_);
  if (failed_) return Offer::kFailed;
  if (matched <= best_) return Offer::kNotBetter;
  b.fingerprint = fingerprint_;
  // fingerprint_ goes into the file so that a later run can recognise the puzzle by it.
  if (!pf_.replace_file(path_, format_board_file(b, matched, total_))) {
    // Saved before the message is built, since the calls made for it may change errno.
    const int err = errno;
    failed_ = true;
    error_ = file_fault("cannot write the best board", pf_.file_path(path_), err);
    return Offer::kFailed;
  }
  best_ = matched;
  earlier_ = false;
  return Offer::kWritten;
}

int BestKeeper::best() const {
  std::lock_guard<std::mutex> l(m_);
  return best_;
}

bool BestKeeper::kept_earlier() const {
  std::lock_guard<std::mutex> l(m_);
  return earlier_;
}

bool BestKeeper::failed() const {
  std::lock_guard<std::mutex> l(m_);
  return failed_;
}

// Returns a copy made under the lock; a reference could be read while offer() assigns the string.
std::string BestKeeper::error() const {
  std::lock_guard<std::mutex> l(m_);
  return error_;
}

}  // namespace vq
