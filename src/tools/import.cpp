/*
 * Turns a piece list into the input files of a puzzle. run_import parses the option values, reads
 * and checks the list, then fixes the order and turn in which each piece is written and converts
 * the hints to that layout. The resulting Puzzle goes through puzzle_file_set, which renders the
 * files in memory, and write_puzzle, which reads them back before it touches the disk. Malformed
 * options travel as UsageError and bad input as ToolError; run_import turns both into a message
 * and an exit status.
 */
#include "tools/import.h"

#include <algorithm>
#include <set>

#include "base/parse_uint.h"
#include "base/state.h"
#include "input/readers.h"
#include "tools/piece_list.h"
#include "tools/rng.h"
#include "tools/rotations.h"

namespace vq::tools {

namespace {

bool small_number(const std::string& s, int& v) { return parse_uint(s, v, 999999); }

// run_import calls this once just for the check, so that a bad name is refused before the list is
// opened; puzzle_file_set calls it again for the value.
OrderKind parse_order(const std::string& s) {
  if (s == "rows") return OrderKind::kRows;
  if (s == "spiral") return OrderKind::kSpiral;
  if (s == "border-first") return OrderKind::kBorderFirst;
  throw UsageError("--order " + s + ": expected rows, spiral or border-first");
}

// A hint as typed: piece counts from 1 in list order, and rot applies to the piece as listed,
// before any shuffling or turning.
struct HintArg {
  int piece, col, row, rot;
};

HintArg parse_hint(const std::string& s) {
  // Starting with one empty part, n commas give n + 1 parts, so a trailing comma as in "3,1,1,0,"
  // makes a fifth part and is refused.
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == ',')
      parts.emplace_back();
    else if (c != ' ')
      parts.back() += c;
  }
  HintArg h{};
  if (parts.size() != 4 || !small_number(parts[0], h.piece) || !small_number(parts[1], h.col) ||
      !small_number(parts[2], h.row) || !small_number(parts[3], h.rot))
    throw UsageError("--hint " + s + ": expected PIECE,COL,ROW,ROT (four numbers)");
  if (h.rot > 3) throw UsageError("--hint " + s + ": the rotation must be 0..3");
  return h;
}

// Checks that a hint piece fits its cell: border figures exactly towards
// the edges of the board.
std::string hint_fault(const std::array<int, 4>& s, int col, int row, int rot, int w, int h) {
  // Indexed like the sides, with row 1 at the top. At (1, 1) of a 16 x 16 board it holds {true,
  // false, false, true}: the piece must show 0 at the top and the left and nowhere else. An empty
  // result means that it fits.
  const bool edge[4] = {row == 1, col == w, row == h, col == 1};
  static constexpr const char* kSide[4] = {"top", "right", "bottom", "left"};
  for (int k = 0; k < 4; ++k) {
    const bool zero = shown(s, rot, k) == 0;
    if (zero && !edge[k]) return std::string("turned so, it shows the border figure on its ") + kSide[k] + " side";
    if (!zero && edge[k]) return std::string("turned so, its ") + kSide[k] + " side towards the edge is not 0";
  }
  return "";
}

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int report(Platform& pf, const char* cmd, const std::string& msg, int status) {
  pf.error_write(std::string("velquor ") + cmd + ": " + msg);
  return status;
}

}  // namespace

// The split is at the first x, so "8x8x2" leaves "8x2" as the height and fails as a number. Both
// outputs may already be changed when this throws.
void parse_size(const std::string& text, int& width, int& height) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos || !small_number(text.substr(0, x), width) || !small_number(text.substr(x + 1), height))
    throw UsageError("--size " + text + ": expected WxH, for example 16x16");
  if (width < 2 || height < 2 || width > kMaxSide || height > kMaxSide)
    throw UsageError("--size " + text + ": columns and rows must be 2..16");
}

Platform::FileSet puzzle_file_set(const OutputArgs& out, const Puzzle& p, const std::string& title,
                                  const Platform::FileSet& extra) {
  const OrderKind order = parse_order(out.order);
  ConfigValues cfg = default_config(p, title);
  for (const std::string& s : out.settings) {
    std::string err = apply_setting(cfg, s);
    if (!err.empty()) throw UsageError(err);
  }
  // Checked after the last setting, because the defaults and the settings together decide whether
  // (1, 1) gets a piece.
  std::string err = check_start(cfg, p);
  if (!err.empty()) throw UsageError(err);
  Platform::FileSet files = {
      {kConfigFile, config_text(cfg)},
      {kPieceFile, pieces_text(p)},
      {kHintFile, hints_text(p)},
      {kOrderFile, order_text(order_steps(p.width, p.height, order))},
  };
  files.insert(files.end(), extra.begin(), extra.end());
  return files;
}

// The files read back by the one reader of the puzzle files before they are
// written: what import and generate write, every command reads, with no
// warning. A refusal here is a fault of this program, not of its input.
void read_back(const std::string& dir, const Platform::FileSet& files) {
  auto text = [&](const char* name) -> std::optional<std::string> {
    for (const auto& f : files)
      if (f.first == name) return f.second;
    return std::nullopt;
  };
  try {
    const std::optional<std::string> config = text(kConfigFile), pieces = text(kPieceFile);
    if (!config || !pieces) throw InputError("no configuration or piece file");
    read_configuration_text(*config, path_in(dir, kConfigFile));
    const PuzzleRecord r = puzzle_record_of(*config, *pieces, text(kHintFile), dir);
    if (!r.warnings.empty()) throw InputError(r.warnings.front());
  } catch (const InputError& e) {
    throw ToolError(std::string("internal fault, nothing written: the files would not read back: ") + e.what());
  }
}

void write_puzzle(Platform& pf, const OutputArgs& out, const Platform::FileSet& files) {
  // Must come before write_files: a set that does not read back then leaves the directory
  // untouched.
  read_back(out.dir, files);
  write_files(pf, out.dir, files, out.force);
  std::string names;
  for (const auto& f : files) names += (names.empty() ? "" : ", ") + path_in(out.dir, f.first);
  pf.console_write("wrote " + names);
}

int run_import(Platform& pf, const ImportArgs& args) {
  try {
    // Stays 0 x 0 without --size, which board_size takes as not given.
    BoardSize given;
    if (!args.size.empty()) parse_size(args.size, given.width, given.height);
    std::vector<HintArg> hint_args;
    for (const std::string& h : args.hints) hint_args.push_back(parse_hint(h));
    parse_order(args.out.order);

    auto text = pf.read_file(args.list);
    if (!text) throw ToolError(args.list + ": cannot open the file");
    PieceList list = parse_piece_list(*text, args.list);
    const BoardSize size = board_size(list, given);
    check_pieces(list, size);
    // Comes after check_pieces, whose messages name the figures as the list has them. The border
    // figure stays 0, so the kinds remain valid.
    const std::vector<int> original = renumber_figures(list, kMaxFigure);

    // Corners, border pieces, inner pieces, each in list order or shuffled;
    // turn[i] is the quarter turns clockwise given to piece i of the list.
    std::vector<int> order;
    for (PieceKind kind : {PieceKind::kCorner, PieceKind::kBorder, PieceKind::kInner}) {
      std::vector<int> group;
      for (size_t i = 0; i < list.pieces.size(); ++i)
        if (list.pieces[i].kind == kind) group.push_back(static_cast<int>(i));
      if (args.shuffle) {
        // Each kind gets a seed of its own: seed 5 gives 5 for corners, 7924 for border pieces and
        // 15843 for inner ones.
        MinStd rng(*args.shuffle + static_cast<unsigned long>(kind) * 7919);
        shuffle(group, rng);
      }
      order.insert(order.end(), group.begin(), group.end());
    }
    // Both vectors are indexed by the 0-based list position, not by the written order; the hints
    // below need them to find their piece again.
    std::vector<int> turn(list.pieces.size(), 0);
    std::vector<int> written_as(list.pieces.size(), 0);
    Puzzle p;
    p.width = size.width;
    p.height = size.height;
    MinStd turns(args.shuffle.value_or(0) + 104729);
    for (int i : order) {
      const std::array<int, 4>& s = list.pieces[i].side;
      if (args.shuffle) turn[i] = turns.below(4);
      std::array<int, 4> f;
      // The piece is stored already turned, so rotation 0 in the written files is this turned
      // position.
      for (int k = 0; k < 4; ++k) f[k] = shown(s, turn[i], k);
      p.pieces.push_back(f);
      written_as[i] = static_cast<int>(p.pieces.size());
    }

    std::set<int> hint_pieces, hint_cells;
    if (hint_args.size() > static_cast<size_t>(kMaxHints))
      throw UsageError("at most " + std::to_string(kMaxHints) + " hints");
    for (const HintArg& h : hint_args) {
      const std::string what = "--hint " + std::to_string(h.piece) + "," + std::to_string(h.col) + "," +
                               std::to_string(h.row) + "," + std::to_string(h.rot) + ": ";
      if (h.piece < 1 || h.piece > static_cast<int>(list.pieces.size()))
        throw ToolError(what + "the list has pieces 1.." + std::to_string(list.pieces.size()));
      if (h.col < 1 || h.col > size.width || h.row < 1 || h.row > size.height)
        throw ToolError(what + "the cell lies outside the " + std::to_string(size.width) + " x " +
                        std::to_string(size.height) + " board");
      const ListedPiece& lp = list.pieces[h.piece - 1];
      // Tested with the listed sides and the typed rotation, which shows the same figures as the
      // written piece with its converted rotation.
      std::string fault = hint_fault(lp.side, h.col, h.row, h.rot, size.width, size.height);
      if (!fault.empty())
        throw ToolError(what + "piece " + std::to_string(h.piece) + " (" + args.list + ":" +
                        std::to_string(lp.line) + ") " + fault);
      if (!hint_pieces.insert(h.piece).second) throw ToolError(what + "the piece is a hint already");
      // row * 100 + col is unique because a column is at most 16; column 3 of row 12 gives 1203.
      if (!hint_cells.insert(h.row * 100 + h.col).second) throw ToolError(what + "the cell holds a hint already");
      const int q = h.piece - 1;
      // The written piece already carries turn[q] quarter turns, so the hint keeps just the rest.
      // For rot 1 and turn 3, -2 % 4 is -2 and adding 4 gives 2; 3 + 2 turns equal 1 modulo 4. The
      // added 4 is needed because % keeps the negative sign.
      p.hints.push_back({written_as[q], h.col, h.row, ((h.rot - turn[q]) % 4 + 4) % 4});
    }

    // Every option checked before anything is written or said.
    const Platform::FileSet files = puzzle_file_set(args.out, p, "imported from " + base_name(args.list), {});
    int kinds[3] = {0, 0, 0};
    std::set<int> figures;
    for (const ListedPiece& lp : list.pieces) {
      ++kinds[static_cast<int>(lp.kind)];
      for (int s : lp.side)
        if (s) figures.insert(s);
    }
    pf.console_write(args.list + ": " + std::to_string(list.pieces.size()) + " pieces for a " +
                     std::to_string(size.width) + " x " + std::to_string(size.height) + " board (" +
                     std::to_string(kinds[0]) + " corners, " + std::to_string(kinds[1]) + " border, " +
                     std::to_string(kinds[2]) + " inner), " + std::to_string(figures.size()) + " figures");
    if (!original.empty()) {
      std::string map;
      // Entry 0 is the border figure and is left out; {0, 7, 300} prints "7->1, 300->2".
      for (size_t f = 1; f < original.size(); ++f)
        map += (f > 1 ? ", " : "") + std::to_string(original[f]) + "->" + std::to_string(f);
      pf.console_write("figures renumbered: " + map);
    }
    write_puzzle(pf, args.out, files);
    for (const std::string& line : next_runs(args.out.dir, size.width, size.height)) pf.console_write(line);
    return kOk;
  } catch (const UsageError& e) {
    report(pf, "import", e.what(), kUsage);
    pf.error_write(kMoreHelp);
    return kUsage;
  } catch (const ToolError& e) {
    return report(pf, "import", e.what(), kBadInput);
  }
}

}  // namespace vq::tools
