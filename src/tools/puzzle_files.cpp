/*
 * Builds the texts of the puzzle's input files and writes them as one set. The configuration lives
 * as named text values: default_config fills it, apply_setting overwrites single items,
 * check_start judges the final state, and config_text prints it in the order of one static table.
 * order_steps turns a way of visiting the board into lists of earlier neighbours, which order_text
 * prints. The text functions do not touch the disk; write_files does, and next_runs gives the
 * command lines to show afterwards.
 */
#include "tools/puzzle_files.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <sstream>
#include <string_view>

#include "base/file_fault.h"
#include "input/freeform.h"
#include "tools/piece_list.h"

namespace vq::tools {

namespace {

enum class ItemType { kText, kInt, kReal, kDouble };

// An item with settable false is fixed by the piece format or the board, so --set refuses it.
struct ItemInfo {
  const char* name;
  ItemType type;
  bool settable;
};

// The items of the configuration file in file order.
constexpr ItemInfo kItems[] = {
    {"title", ItemType::kText, true},    {"ipuz", ItemType::kInt, false},    {"ncalc", ItemType::kInt, true},
    {"ntol", ItemType::kInt, true},      {"nx", ItemType::kInt, false},      {"ny", ItemType::kInt, false},
    {"cpumax", ItemType::kReal, true},   {"maxmoves", ItemType::kDouble, true}, {"iverb", ItemType::kInt, true},
    {"pperm", ItemType::kReal, true},    {"damp", ItemType::kReal, true},    {"nch", ItemType::kInt, true},
    {"nscar", ItemType::kInt, true},     {"nlev2", ItemType::kInt, true},    {"xlev2", ItemType::kReal, true},
    {"nlev3", ItemType::kInt, true},     {"xlev3", ItemType::kReal, true},   {"limref", ItemType::kInt, true},
    {"ncou", ItemType::kInt, true},      {"nbi", ItemType::kInt, true},
};

// Lines of the file: the items on each line.
constexpr int kLineItems[10] = {1, 3, 2, 3, 2, 2, 2, 2, 1, 2};

const ItemInfo* find_item(const std::string& name) {
  for (const ItemInfo& it : kItems)
    if (name == it.name) return &it;
  return nullptr;
}

std::string clean_title(std::string t) {
  // The title is wrapped in single quotes on a line of its own, so a single quote or line break
  // inside would end it early.
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '\'' || c == '"' || c == '\n' || c == '\r'; }),
          t.end());
  if (t.size() > 78) t.resize(78);
  return "'" + t + "'";
}

// Whether a hint holds (1, 1), the cell where the search starts.
bool hint_at_start(const Puzzle& p) {
  return std::any_of(p.hints.begin(), p.hints.end(), [](const Hint& h) { return h.col == 1 && h.row == 1; });
}

// Appends each cell of the board once as 1-based (column, row), with (1, 1) first; order_steps
// relies on both.
void visit_order(int w, int h, OrderKind kind, std::vector<std::array<int, 2>>& seq) {
  auto ring = [&](int x0, int y0, int x1, int y1) {
    // clockwise from (x0, y0): top row, right column, bottom row, left column
    for (int x = x0; x <= x1; ++x) seq.push_back({x, y0});
    for (int y = y0 + 1; y <= y1; ++y) seq.push_back({x1, y});
    // In a ring of one row the bottom row is the top row, and the test keeps its cells from being
    // added twice; the next test does the same for a single column.
    if (y1 > y0)
      for (int x = x1 - 1; x >= x0; --x) seq.push_back({x, y1});
    if (x1 > x0)
      for (int y = y1 - 1; y > y0; --y) seq.push_back({x0, y});
  };
  switch (kind) {
    case OrderKind::kRows:
      for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) seq.push_back({x, y});
      break;
    case OrderKind::kSpiral:
      // On a 4 x 3 board k = 0 adds 10 cells and k = 1 the 2 in the middle; k = 2 stops, as 4 is
      // not below 3.
      for (int k = 0; 2 * k < std::min(w, h); ++k) ring(1 + k, 1 + k, w - k, h - k);
      break;
    case OrderKind::kBorderFirst:
      ring(1, 1, w, h);
      for (int y = 2; y < h; ++y)
        for (int x = 2; x < w; ++x) seq.push_back({x, y});
      break;
  }
}

}  // namespace

std::vector<OrderStep> order_steps(int w, int h, OrderKind kind) {
  std::vector<std::array<int, 2>> seq;
  visit_order(w, h, kind, seq);
  std::vector<int> visited(static_cast<size_t>(w * h), -1);  // visit index of each cell
  for (size_t i = 0; i < seq.size(); ++i) visited[(seq[i][1] - 1) * w + (seq[i][0] - 1)] = static_cast<int>(i);
  std::vector<OrderStep> steps;
  // Starts at 1 because the first cell has no earlier neighbour, so a board of n cells gives n - 1
  // steps.
  for (size_t i = 1; i < seq.size(); ++i) {
    // Sides count 1 to 4 as top, right, bottom, left: the left neighbour faces this cell with its
    // right side, 2.
    const int x = seq[i][0], y = seq[i][1];
    // neighbour (column, row, its side that faces this cell)
    const OrderRef around[4] = {{x - 1, y, 2}, {x, y - 1, 3}, {x + 1, y, 4}, {x, y + 1, 1}};
    std::vector<std::pair<int, OrderRef>> earlier;
    for (const OrderRef& r : around) {
      if (r.col < 1 || r.col > w || r.row < 1 || r.row > h) continue;
      int v = visited[(r.row - 1) * w + (r.col - 1)];
      if (v < static_cast<int>(i)) earlier.push_back({v, r});
    }
    // Latest visited first. In rows on a 3 x 3 board, (2, 2) has visit index 4 and gets the left
    // neighbour (index 3) before the one above (index 1).
    std::stable_sort(earlier.begin(), earlier.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    OrderStep step;
    for (const auto& e : earlier) step.push_back(e.second);
    steps.push_back(step);
  }
  return steps;
}

// Adds a missing name, so apply_setting looks the name up in the table before it writes.
std::string& ConfigValues::operator[](const std::string& name) {
  for (auto& it : items)
    if (it.first == name) return it.second;
  items.emplace_back(name, "");
  return items.back().second;
}

std::string ConfigValues::get(const std::string& name) const {
  for (const auto& it : items)
    if (it.first == name) return it.second;
  return "";
}

ConfigValues default_config(const Puzzle& p, const std::string& title) {
  const int npuz = p.width * p.height;
  ConfigValues c;
  for (const ItemInfo& it : kItems) c[it.name] = "";
  c["title"] = clean_title(title);
  c["ipuz"] = "1";
  c["nx"] = std::to_string(p.width);
  c["ny"] = std::to_string(p.height);
  c["pperm"] = "0.5";
  c["damp"] = "0.1";
  c["nlev2"] = "0";
  c["xlev2"] = "0.0";
  c["nlev3"] = "0";
  c["xlev3"] = "0.0";
  c["cpumax"] = "1.0";
  // The search starts from a piece at (1, 1): a hint there, else a corner.
  // On a square board without hints any corner can be turned to (1, 1), so
  // corner 1 is fixed; otherwise a random corner is drawn in every test.
  c["nch"] = hint_at_start(p) ? "0" : (p.width == p.height && p.hints.empty()) ? "1" : "5";

  // Measured defaults per size class (docs/configuration.md); limref is a
  // share of the pieces, rounded.
  auto share = [npuz](int percent) { return std::to_string(std::max(1, (npuz * percent + 50) / 100)); };
  struct SizeClass {
    int max_pieces;
    const char *ntol, *maxmoves, *iverb;
    int limref_percent;
    const char *ncou, *nbi;
  };
  static constexpr SizeClass kClasses[] = {
      {64, "2", "1e6", "1", 80, "3", "2"},
      {144, "2", "1e7", "0", 80, "6", "4"},
      {kMaxSide * kMaxSide, "0", "1e6", "0", 70, "3", "2"},
  };
  // The classes must ascend by max_pieces. 10 x 10 is 100 pieces, over 64 but within 144, so the
  // second class applies and limref is (100 * 80 + 50) / 100 = 80. The second half of the loop
  // test makes the last class take whatever is larger.
  const SizeClass* sc = kClasses;
  while (npuz > sc->max_pieces && sc + 1 != std::end(kClasses)) ++sc;
  c["ncalc"] = "0";
  c["nscar"] = "2";
  c["ntol"] = sc->ntol;
  c["maxmoves"] = sc->maxmoves;
  c["iverb"] = sc->iverb;
  c["limref"] = share(sc->limref_percent);
  c["ncou"] = sc->ncou;
  c["nbi"] = sc->nbi;
  return c;
}

// Returns an empty string on success, otherwise the message for the caller to throw; cfg is
// unchanged then.
std::string apply_setting(ConfigValues& cfg, const std::string& setting) {
  const size_t eq = setting.find('=');
  if (eq == std::string::npos) return "--set " + setting + ": expected name=value";
  const std::string name = setting.substr(0, eq);
  const std::string value = setting.substr(eq + 1);
  const ItemInfo* it = find_item(name);
  if (!it) {
    std::string names;
    for (const ItemInfo& i : kItems)
      if (i.settable) names += std::string(names.empty() ? "" : " ") + i.name;
    return "--set " + setting + ": unknown item \"" + name + "\" (items: " + names + ")";
  }
  if (!it->settable) {
    if (name == "ipuz") return "--set " + setting + ": the piece file is written with four figures per line (ipuz 1)";
    return "--set " + setting + ": the board size comes from the piece list or --size";
  }
  int32_t i = 0;
  float r = 0;
  double d = 0;
  bool ok = true;
  // The parsers just check the form; the parsed number is dropped and the text kept as typed, so
  // 1e6 is written as 1e6.
  switch (it->type) {
    case ItemType::kText: cfg[name] = clean_title(value); return "";
    case ItemType::kInt: ok = parse_int(value, i); break;
    case ItemType::kReal: ok = parse_real(value, r); break;
    case ItemType::kDouble: ok = parse_double(value, d); break;
  }
  if (!ok || value.empty()) {
    const char* what = it->type == ItemType::kInt ? "an integer" : "a number";
    return "--set " + setting + ": " + name + " must be " + what;
  }
  cfg[name] = value;
  return "";
}

// Keeps the rule that (1, 1) is filled by either a hint or a corner, not by both. nch 1 to 4 fixes
// a corner, 5 draws one, and anything else counts as none. An 8 x 6 board without hints passes
// with its default 5, while nch=2 is refused by the last test.
std::string check_start(const ConfigValues& cfg, const Puzzle& p) {
  int32_t nch = 0;
  parse_int(cfg.get("nch"), nch);
  const bool at_start = hint_at_start(p);
  const bool corner = nch >= 1 && nch <= 5;
  if (at_start && corner)
    return "nch " + cfg.get("nch") + " puts a corner on the hint at (1, 1); use --set nch=0";
  if (!at_start && !corner)
    return "nch " + cfg.get("nch") + " leaves (1, 1) empty, where the search starts; use nch 1..4 or 5 (a random corner)";
  if (nch >= 1 && nch <= 4 && p.width != p.height)
    return "nch " + cfg.get("nch") +
           " fixes one corner at (1, 1), which on a board that is not square need not be where it belongs; use --set nch=5";
  return "";
}

std::string config_text(const ConfigValues& cfg) {
  std::ostringstream o;
  // k runs on across the lines, so the counts in kLineItems must add up to the size of kItems, 20.
  size_t k = 0;
  for (int line = 0; line < 10; ++line) {
    std::string names;
    for (int j = 0; j < kLineItems[line]; ++j, ++k) {
      const std::string name = kItems[k].name;
      if (j) o << ' ';
      o << cfg.get(name);
      names += (j ? " " : "") + name;
    }
    if (line > 0) o << "    " << names;
    o << '\n';
  }
  return o.str();
}

// The line number of a piece is the number by which the hint file names it.
std::string pieces_text(const Puzzle& p) {
  std::ostringstream o;
  for (const auto& s : p.pieces) o << s[0] << ' ' << s[1] << ' ' << s[2] << ' ' << s[3] << '\n';
  return o.str();
}

std::string hints_text(const Puzzle& p) {
  std::ostringstream o;
  o << p.hints.size() << '\n';
  for (const Hint& h : p.hints) o << h.piece << ' ' << h.col << ' ' << h.row << ' ' << h.rotation << '\n';
  return o.str();
}

// For a 2 x 2 board in rows the text starts with 3, then "1 1" for step 1 with one neighbour, then
// "1 1 2" for column 1, row 1, side 2.
std::string order_text(const std::vector<OrderStep>& steps) {
  std::ostringstream o;
  o << steps.size() << '\n';
  for (size_t i = 0; i < steps.size(); ++i) {
    o << i + 1 << ' ' << steps[i].size() << '\n';
    for (const OrderRef& r : steps[i]) o << r.col << ' ' << r.row << ' ' << r.side << '\n';
  }
  return o.str();
}

namespace {

// A path as a shell takes it: quoted when it holds anything but letters,
// digits and "_./-+,:@%".
std::string shell_word(const std::string& s) {
  // An empty string is not plain either and becomes '', still one word to the shell.
  const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_./-+,:@%").find(c) != std::string_view::npos;
  });
  if (plain) return s;
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so each quote closes them, adds an escaped one
  // and reopens: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::vector<std::string> next_runs(const std::string& dir, int width, int height) {
  const bool here = dir.empty() || dir == ".";
  const std::string d = here ? "" : " -d " + shell_word(dir);
  const std::string best = here ? "best.txt" : shell_word(path_in(dir, "best.txt"));
  std::vector<std::string> lines = {"run next:"};
  if (width * height <= kExactSuggestedCells) {
    lines.push_back("  velquor exact" + d + " --time-limit 60");
    lines.push_back("      complete search (boards up to about 10 x 10): a solution, or the proof that there is none");
  }
  lines.push_back("  velquor" + d + " -j 0 --time-limit 600 --best " + best);
  lines.push_back("      the solver on every core for 10 minutes; its best board is kept in " + best);
  return lines;
}

void write_files(Platform& pf, const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                 bool force) {
  // A file that exists but cannot be read (no permission, a read error) is
  // kept as well; only no such file, or no such directory, is free.
  auto exists = [&pf](const std::string& path) {
    if (pf.read_file(path)) return true;
    // errno must still be the one of the failed read, so nothing may come between.
    return errno != ENOENT && errno != ENOTDIR;
  };
  if (!force)
    for (const auto& f : files)
      if (exists(path_in(dir, f.first)))
        throw ToolError(path_in(dir, f.first) + ": the file exists; use --force to replace it");
  std::string failed;
  if (!pf.write_file_set(dir, files, failed)) {
    // Saved at once, because building the paths below can change errno.
    const int err = errno;
    bool file = false;
    for (const auto& f : files) file = file || failed == path_in(dir, f.first);
    throw ToolError(file_fault(file ? "cannot write the file" : "cannot create the directory", failed, err) +
                    " (no file of the set was written)");
  }
}

}  // namespace vq::tools
