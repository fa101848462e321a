/*
 * Loads a board, prints its origin and score, and decides whether it is a solution by collecting
 * every fault found in it. run_check lets load_board do the reading and turns its ToolError into a
 * message and a failure status. faults then compares the board with the puzzle in three steps: use
 * of the pieces, sides, and hints. An empty fault list is the only condition for the verdict
 * "solved"; the score is printed but not consulted.
 */
#include "tools/check.h"

#include <map>

#include "base/exit_status.h"
#include "input/readers.h"
#include "tools/board_input.h"

namespace vq::tools {

namespace {

// Indexed by SideFault::side, so the order must stay that of the side numbers.
const char* const kSides[4] = {"top", "right", "bottom", "left"};

// "a, b, c and 4 more" for long lists.
std::string some(const std::vector<std::string>& items, size_t shown = 8) {
  std::string s;
  for (size_t i = 0; i < items.size() && i < shown; ++i) {
    if (i > 0) s += ", ";
    s += items[i];
  }
  if (items.size() > shown) s += " and " + std::to_string(items.size() - shown) + " more";
  return s;
}

std::string plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Every reason why the board is not a solution, one line each.
std::vector<std::string> faults(const LoadedBoard& b) {
  std::vector<std::string> out;
  const PuzzleData& pz = b.puzzle;
  const std::string where = b.source + ": line ";

  std::vector<std::string> empty;
  // The map is ordered by piece number, so repeated pieces are reported in that order whatever
  // cells they are in.
  std::map<int, std::vector<std::string>> uses;  // piece -> cells holding it
  for (int row = 1; row <= b.ny; ++row)
    for (int col = 1; col <= b.nx; ++col) {
      int i = b.cell(col, row);
      // Three cases: a known piece is recorded under its number; piece 0 with a label is a label
      // the piece file lacks, reported at once with its source line; piece 0 without a label is an
      // empty cell, gathered for one joint line.
      if (b.piece[i] > 0) {
        uses[b.piece[i]].push_back(cell_name(col, row));
      } else if (b.label[i] != 0) {
        out.push_back(where + std::to_string(b.row_line[row - 1]) + ": label " + std::to_string(b.label[i]) +
                      " in cell " + cell_name(col, row) + " is not in " + path_in(pz.dir, kPieceFile));
      } else {
        empty.push_back(cell_name(col, row));
      }
    }
  if (!empty.empty()) out.push_back(plural(empty.size(), "cell is", "cells are") + " empty: " + some(empty));
  std::vector<std::string> missing;
  for (const auto& [p, cells] : uses)
    if (cells.size() > 1)
      out.push_back((b.from_listing ? "label " + std::to_string(pz.pieces[p - 1].label) : "piece " + std::to_string(p)) +
                    " is used " + std::to_string(cells.size()) + " times: in cells " + some(cells));
  for (int p = 1; p <= static_cast<int>(pz.pieces.size()); ++p)
    if (!uses.count(p))
      missing.push_back(b.from_listing ? std::to_string(pz.pieces[p - 1].label) : std::to_string(p));
  // When no piece at all is on the board this line is left out, since each cell has by then been
  // reported as empty or as holding an unknown label.
  if (!missing.empty() && missing.size() < pz.pieces.size())
    out.push_back(std::string(b.from_listing ? "labels" : "pieces") + " not on the board: " + some(missing));

  // Sides, with the rotations in use.
  std::vector<std::string> bad_shared, bad_border;
  for (const SideFault& f : side_faults(b.nx, b.ny, b.cell_pieces(), b.rotation)) {
    // A fault of a border side names its cell and side. A shared side is named by its two cells:
    // side 1 of (3, 2) gives "(3, 2)-(4, 2)", and otherwise the partner is the cell below, "(3,
    // 2)-(3, 3)".
    if (!f.shared)
      bad_border.push_back(cell_name(f.col, f.row) + " " + kSides[f.side]);
    else if (f.side == 1)
      bad_shared.push_back(cell_name(f.col, f.row) + "-" + cell_name(f.col + 1, f.row));
    else
      bad_shared.push_back(cell_name(f.col, f.row) + "-" + cell_name(f.col, f.row + 1));
  }
  if (!bad_shared.empty())
    out.push_back(plural(bad_shared.size(), "shared side does", "shared sides do") + " not match: " + some(bad_shared));
  if (!bad_border.empty())
    out.push_back(plural(bad_border.size(), "border side does", "border sides do") + " not show 0: " +
                  some(bad_border));

  for (const PuzzleRecord::Hint& hint : pz.hints) {
    // Hints count columns, rows and pieces from 0, the board from 1. A hint with col 2, row 0 and
    // piece 4 asks for piece 5 in cell (3, 1).
    if (b.piece[b.cell(hint.col + 1, hint.row + 1)] != hint.piece + 1)
      out.push_back(path_in(pz.dir, kHintFile) + ": line " + std::to_string(hint.line) + ": piece " +
                    std::to_string(hint.piece + 1) + " (label " + std::to_string(pz.pieces[hint.piece].label) +
                    ") is not in cell " + cell_name(hint.col + 1, hint.row + 1));
  }
  return out;
}

}  // namespace

int run_check(Platform& pf, const CheckOptions& opt) {
  LoadedBoard b;
  try {
    const Pick pick = opt.last ? Pick::kLast : Pick::kBest;
    // With a board file given, `input` is not read as a board; it only serves as the puzzle
    // directory when `dir` is missing. Without a board file, `input` names the board and `dir`
    // stands in for it when absent.
    if (opt.board_file) {
      b = load_board(pf, *opt.board_file, opt.dir ? opt.dir : opt.input, pick, opt.node_limit, "velquor check");
    } else {
      b = load_board(pf, opt.input ? *opt.input : opt.dir.value_or(""), opt.dir, pick, opt.node_limit,
                     "velquor check");
    }
  } catch (const ToolError& e) {
    pf.error_write(std::string("velquor check: ") + e.what());
    return kExitFailure;
  }

  const int filled = b.nx * b.ny - b.score.empty;
  std::string head = board_origin(b) + (b.from_listing ? ", " : ": ");
  head += std::to_string(b.nx) + " x " + std::to_string(b.ny) + " board, " + std::to_string(filled) + " of " +
          std::to_string(b.nx * b.ny) + " cells filled";
  pf.console_write(head);
  if (const std::string choice = board_choice(b); !choice.empty()) pf.console_write(choice);

  std::string score = "score " + std::to_string(b.score.matched) + " / " + std::to_string(b.score.total) +
                      " (matched / all shared sides, ";
  score += b.from_listing ? "with the best rotations found)" : "with the rotations of the file)";
  pf.console_write(score);
  // The listing's own count is shown only when it differs from the score computed here; its total
  // is the sum of its shared and bad edges.
  if (b.from_listing && b.final_list.shared != b.score.matched)
    pf.console_write("the listing counts " + std::to_string(b.final_list.shared) + " / " +
                     std::to_string(b.final_list.shared + b.final_list.bad));

  std::vector<std::string> why = faults(b);
  if (why.empty()) {
    pf.console_write("solved: every piece used once, every shared side matches, every border side shows 0");
    return 0;
  }
  pf.console_write("not solved:");
  for (const std::string& w : why) pf.console_write("  " + w);
  // An unfinished search may have missed better rotations, so the side faults above may come from
  // the rotations and not from the placement. The note keeps the reader from taking them as final.
  if (b.from_listing && !b.search.proven)
    pf.console_write("  (the search of rotations stopped after " + std::to_string(b.search.nodes) +
                     " steps; better rotations may exist)");
  return kExitFailure;
}

}  // namespace vq::tools
