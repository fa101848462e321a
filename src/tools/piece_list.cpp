/*
 * Reads a piece list, works out the board it is for and checks that the pieces can fill it by
 * their counts. run_import calls parse_piece_list, board_size, check_pieces and renumber_figures
 * in that order: parsing sets the kind of each piece, the next two count by kind, and renumbering
 * rewrites the figures in place. Faults are thrown as ToolError, with a message that starts with
 * the name of the list and, where one line is to blame, its number.
 */
#include "tools/piece_list.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/parse_uint.h"
#include "base/state.h"

namespace vq::tools {

namespace {

std::string at_line(const std::string& name, int line) { return name + ": line " + std::to_string(line) + ": "; }

// Splits a line into its values; a '#' ends the values of the line.
std::vector<std::string_view> values_of(std::string_view line) {
  // The views point into the caller's text and live no longer than it does. A run of separators
  // counts as one, so "1,,2" gives two values.
  std::vector<std::string_view> out;
  size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  size_t i = 0;
  // '\r' is a separator, so lines that end in CR LF read the same.
  auto sep = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\f' || c == '\v'; };
  while (i < line.size()) {
    while (i < line.size() && sep(line[i])) ++i;
    size_t j = i;
    while (j < line.size() && !sep(line[j])) ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// A non-negative decimal integer of at most 6 digits (a leading + allowed).
bool figure_value(std::string_view tok, int& v) {
  if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
  return parse_uint(tok, v, 999999);
}

// A token as a message shows it: at most 40 of its bytes, every byte that
// is not printable ASCII as \xHH, and its length when it was cut.
std::string shown_token(std::string_view tok) {
  constexpr size_t kShown = 40;
  std::string out;
  for (size_t i = 0; i < tok.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(tok[i]);
    // The backslash is escaped too, as \x5c, so a \xHH in the message always stands for one byte.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (tok.size() > kShown) out += "... (" + std::to_string(tok.size()) + " characters)";
  return out;
}

PieceKind classify(const ListedPiece& p, const std::string& name) {
  int zeros = 0;
  for (int s : p.side) zeros += s == 0;
  if (zeros == 0) return PieceKind::kInner;
  if (zeros == 1) return PieceKind::kBorder;
  if (zeros == 2) {
    // The modulo makes left and top neighbours: {0, 5, 7, 0} is a corner through k = 3, while {0,
    // 5, 0, 7} matches nowhere and is refused.
    for (int k = 0; k < 4; ++k)
      if (p.side[k] == 0 && p.side[(k + 1) % 4] == 0) return PieceKind::kCorner;
    throw ToolError(at_line(name, p.line) + "the border figure 0 on two opposite sides: no cell takes this piece");
  }
  throw ToolError(at_line(name, p.line) + "the border figure 0 on " + std::to_string(zeros) +
                  " sides: no cell takes this piece");
}

std::string lines_of(const PieceList& list, PieceKind kind) {
  std::string s;
  int n = 0;
  for (const ListedPiece& p : list.pieces) {
    if (p.kind != kind) continue;
    if (n == 8) {
      s += ", ...";
      break;
    }
    s += (n ? ", " : "") + std::to_string(p.line);
    ++n;
  }
  return s;
}

int count_of(const PieceList& list, PieceKind kind) {
  return static_cast<int>(std::count_if(list.pieces.begin(), list.pieces.end(),
                                        [&](const ListedPiece& p) { return p.kind == kind; }));
}

void check_corners(const PieceList& list) {
  const int corners = count_of(list, PieceKind::kCorner);
  if (corners != 4)
    throw ToolError(list.name + ": " + std::to_string(corners) + " corner pieces (lines " +
                    lines_of(list, PieceKind::kCorner) + "), a board has exactly 4");
}

}  // namespace

PieceList parse_piece_list(std::string_view text, const std::string& name) {
  PieceList list;
  list.name = name;
  int lineno = 0;
  bool first = true;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineno;
    auto vals = values_of(line);
    if (vals.empty()) continue;
    std::vector<int> v(vals.size());
    for (size_t i = 0; i < vals.size(); ++i) {
      if (!figure_value(vals[i], v[i])) {
        const std::string tok = shown_token(vals[i]);
        if (vals[i][0] == '-') throw ToolError(at_line(name, lineno) + "negative figure " + tok);
        throw ToolError(at_line(name, lineno) + "\"" + tok + "\" is not a figure number (0..999999)");
      }
    }
    // Just the first line with values can be a header. Three values there, or a later line of two,
    // fall through to the test for four figures and are refused.
    if (first && vals.size() <= 2) {
      first = false;
      list.header_line = lineno;
      if (vals.size() == 2) {
        list.width = v[0];
        list.height = v[1];
        if (list.width < 2 || list.height < 2 || list.width > kMaxSide || list.height > kMaxSide)
          throw ToolError(at_line(name, lineno) + "board size " + std::to_string(v[0]) + " x " +
                          std::to_string(v[1]) + " outside 2..16");
      } else {
        // Kept negative until the end of the text to tell a count from a width: "36" is held as
        // -36.
        list.width = -v[0];  // a count; checked below
      }
      continue;
    }
    first = false;
    if (vals.size() != 4)
      throw ToolError(at_line(name, lineno) + "expected four figures (top right bottom left), found " +
                      std::to_string(vals.size()) + " values");
    ListedPiece p;
    for (int k = 0; k < 4; ++k) p.side[k] = v[k];
    p.line = lineno;
    p.number = static_cast<int>(list.pieces.size()) + 1;
    p.kind = classify(p, name);
    list.pieces.push_back(p);
    if (list.pieces.size() > 256)
      throw ToolError(at_line(name, lineno) + "more than 256 pieces; the largest board is 16 x 16");
  }
  // Takes the count header and the lone 0, which announces nothing and so is not compared. The
  // width goes back to 0, which tells board_size to infer the size.
  if (list.width < 0 || (list.header_line && list.width == 0 && list.height == 0)) {
    int count = -list.width;
    list.width = 0;
    if (count != 0 && count != static_cast<int>(list.pieces.size()))
      throw ToolError(at_line(name, list.header_line) + "announces " + std::to_string(count) +
                      " pieces, the list has " + std::to_string(list.pieces.size()));
  }
  if (list.pieces.empty()) throw ToolError(name + ": no pieces found");
  return list;
}

BoardSize board_size(const PieceList& list, BoardSize given) {
  if (given.width > 0) return given;
  if (list.width > 0) return {list.width, list.height};
  check_corners(list);
  const int corners = count_of(list, PieceKind::kCorner);
  const int border = count_of(list, PieceKind::kBorder);
  const int total = static_cast<int>(list.pieces.size());
  // W + H = (border + 8) / 2 and W * H = total
  if (border % 2 == 0) {
    // Follows from border = 2(W + H) - 8. With 24 pieces, 12 of them border, sum is 10; h = 2 and
    // 3 give 16 and 21 cells, and h = 4 gives 6 x 4 = 24.
    const int sum = (border + 8) / 2;
    // Stopping at sum / 2 keeps w >= h. A sum and a product fix both sides, so at most one pair
    // fits.
    for (int h = 2; h <= sum / 2; ++h) {
      const int w = sum - h;
      if (w * h == total && w <= kMaxSide) return {w, h};
    }
  }
  throw ToolError(list.name + ": " + std::to_string(total) + " pieces with " + std::to_string(corners) +
                  " corners and " + std::to_string(border) +
                  " border pieces form no board; give the size with --size WxH");
}

void check_pieces(const PieceList& list, BoardSize size) {
  const int w = size.width, h = size.height;
  const int total = static_cast<int>(list.pieces.size());
  const std::string dims = std::to_string(w) + " x " + std::to_string(h);
  if (total != w * h)
    throw ToolError(list.name + ": " + std::to_string(total) + " pieces, but a " + dims + " board has " +
                    std::to_string(w * h) + " cells");
  // Needed here as well as in board_size, which skips it when the size is given or stands in the
  // header.
  check_corners(list);
  const int border = count_of(list, PieceKind::kBorder);
  // With the total and the corners settled, this also fixes the number of inner pieces: 256 - 4 -
  // 56 = 196 on a 16 x 16 board.
  if (border != 2 * (w + h) - 8)
    throw ToolError(list.name + ": " + std::to_string(border) + " border pieces, but a " + dims + " board has " +
                    std::to_string(2 * (w + h) - 8));

  // Sides along the border (next to a border side) meet each other; all
  // other sides (inner pieces, the inner side of a border piece) meet each
  // other. Each figure must pair up within both groups.
  std::map<int, int> along, inward;
  for (const ListedPiece& p : list.pieces) {
    for (int k = 0; k < 4; ++k) {
      if (p.side[k] == 0) continue;
      // For the border piece {0, 5, 7, 9} the 5 and the 9 count as along the border and the 7 as
      // inward; both figures of a corner count as along.
      const bool next_to_border = p.side[(k + 1) % 4] == 0 || p.side[(k + 3) % 4] == 0;
      ++(next_to_border ? along : inward)[p.side[k]];
    }
  }
  for (const auto& [group, where] : {std::pair{&along, "along the border"}, std::pair{&inward, "facing inwards"}})
    for (const auto& [fig, n] : *group)
      if (n % 2 != 0)
        throw ToolError(list.name + ": figure " + std::to_string(fig) + " appears " + std::to_string(n) +
                        " times on the sides " + where + ", an odd number: no solution can match them all");
}

std::vector<int> renumber_figures(PieceList& list, int max_figure) {
  std::set<int> used;
  for (const ListedPiece& p : list.pieces)
    for (int s : p.side)
      if (s != 0) used.insert(s);
  // Gaps in the numbering alone change nothing. The empty test must come first, since rbegin of an
  // empty set has no element to read.
  if (used.empty() || *used.rbegin() <= max_figure) return {};
  if (static_cast<int>(used.size()) > max_figure)
    throw ToolError(list.name + ": " + std::to_string(used.size()) + " different figures; the program holds " +
                    std::to_string(max_figure) + " besides the border figure 0");
  // Slot 0 stands for the border figure, so the index is the new figure. Figures 7 and 300 become
  // 1 and 2 and the result is {0, 7, 300}; the set hands them over in ascending order.
  std::vector<int> original(1, 0);
  std::map<int, int> to_new;
  for (int f : used) {
    to_new[f] = static_cast<int>(original.size());
    original.push_back(f);
  }
  for (ListedPiece& p : list.pieces)
    for (int& s : p.side)
      if (s != 0) s = to_new[s];
  return original;
}

}  // namespace vq::tools
