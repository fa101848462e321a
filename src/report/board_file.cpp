/*
 * Turns a board into text and back. The writer puts the comment headers first, then the size line
 * and one line of piece/rotation cells per row. The parser walks the text once: it picks score and
 * fingerprint out of comment lines wherever they stand, sizes the grid at the first other
 * non-blank line and fills one row from each later one. The first error ends the parse with the
 * current line number.
 */
#include "report/board_file.h"

#include <cstdlib>
#include <sstream>

#include "base/parse_uint.h"
#include "base/state.h"

namespace vq {

namespace {

// A count or a piece number of a board file: digits only, at most nine.
bool parse_int(std::string_view s, int& v) { return parse_uint(s, v, 999999999); }

// The pieces are views into `line`, valid only while the underlying text lives. Runs of blanks
// yield no empty pieces: " 4  4" gives "4" and "4".
std::vector<std::string_view> split_blanks(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

// The score comes from the arguments; b.matched and b.total are not written.
std::string format_board_file(const BoardFile& b, int matched, int total) {
  std::ostringstream o;
  o << "# velquor board\n";
  o << "# size " << b.nx << " x " << b.ny << "\n";
  o << "# score " << matched << " / " << total << "\n";
  if (!b.fingerprint.empty()) o << "# puzzle " << b.fingerprint << "\n";
  for (const std::string& c : b.comments) o << "# " << c << "\n";
  o << b.nx << " " << b.ny << "\n";
  for (int row = 1; row <= b.ny; ++row) {
    for (int col = 1; col <= b.nx; ++col) {
      const BoardCell& c = b.at(col, row);
      if (col > 1) o << ' ';
      o << c.piece << '/' << c.rotation;
    }
    o << "\n";
  }
  return o.str();
}

std::optional<BoardFile> parse_board_file(std::string_view text, std::string& error) {
  BoardFile b;
  bool have_size = false;
  int row = 0;
  int lineno = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& msg) {
    error = "line " + std::to_string(lineno) + ": " + msg;
    return std::nullopt;
  };
  // The <= lets empty text, and the empty piece after a final newline, go through one pass with
  // `last` set; each way out of the loop relies on that flag.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Accepts lines that end in CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineno;
    const bool last = end == text.size();
    pos = end + 1;
    if (!line.empty() && line[0] == '#') {
      std::string_view c = line.substr(1);
      if (!c.empty() && c[0] == ' ') c.remove_prefix(1);
      int m = 0, t = 0;
      // The size comment is dropped unread; the plain size line decides.
      if (c == "velquor board" || c.rfind("size ", 0) == 0) {
      } else if (c.rfind("score ", 0) == 0) {
        auto parts = split_blanks(c.substr(6));
        // Both numbers must parse before either is stored. A malformed score line is kept as an
        // ordinary comment and matched stays -1.
        if (parts.size() == 3 && parts[1] == "/" && parse_int(parts[0], m) && parse_int(parts[2], t)) {
          b.matched = m;
          b.total = t;
        } else {
          b.comments.emplace_back(c);
        }
      } else if (c.rfind("puzzle ", 0) == 0 && split_blanks(c.substr(7)).size() == 1) {
        b.fingerprint = std::string(split_blanks(c.substr(7))[0]);
      } else {
        b.comments.emplace_back(c);
      }
      if (last) break;
      continue;
    }
    auto tok = split_blanks(line);
    if (tok.empty()) {
      if (last) break;
      continue;
    }
    if (!have_size) {
      if (tok.size() != 2 || !parse_int(tok[0], b.nx) || !parse_int(tok[1], b.ny))
        return fail("expected the board size \"W H\"");
      // Checked before the cells are allocated, because parse_int lets through values up to
      // 999999999.
      if (b.nx < 1 || b.ny < 1 || b.nx > kMaxSide || b.ny > kMaxSide)
        return fail("board size out of range 1..16");
      b.cells.assign(static_cast<size_t>(b.nx) * b.ny, BoardCell{});
      have_size = true;
    } else {
      // Tested before row advances, so that at() below never reaches past the last row.
      if (row == b.ny) return fail("more rows than the board has");
      ++row;
      b.row_line.push_back(lineno);
      if (static_cast<int>(tok.size()) != b.nx)
        return fail("row " + std::to_string(row) + " has " + std::to_string(tok.size()) +
                    " cells, expected " + std::to_string(b.nx));
      for (int col = 1; col <= b.nx; ++col) {
        std::string_view t = tok[col - 1];
        size_t slash = t.find('/');
        BoardCell c;
        // "5/1" splits into piece 5 and rotation 1. Only fixed limits are checked here; whether
        // the piece belongs to a puzzle is left to the caller.
        if (slash == std::string_view::npos || !parse_int(t.substr(0, slash), c.piece) ||
            !parse_int(t.substr(slash + 1), c.rotation) || c.rotation > 3 || c.piece > 256)
          return fail("cell " + std::to_string(col) + " is not piece/rotation (rotation 0..3)");
        b.at(col, row) = c;
      }
    }
    if (last) break;
  }
  if (!have_size) return fail("no board size found");
  // Surplus rows have failed inside the loop, so only missing ones are left to detect.
  if (row < b.ny)
    return fail("the board has " + std::to_string(row) + " rows, expected " + std::to_string(b.ny));
  return b;
}

}  // namespace vq
