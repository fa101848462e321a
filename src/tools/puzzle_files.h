// The four input files of the solver, written from a sorted piece list:
// configuration with defaults per board size, pieces (corners, border,
// inner), hints and an order list.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "base/platform.h"
#include "tools/puzzle_data.h"

namespace vq::tools {

// A puzzle ready to be written: the pieces in the order of the piece file
// (4 corners, then the other border pieces, then the inner pieces); hints by
// their number in that file and rotation of the piece as written.
struct Puzzle {
  int width = 0, height = 0;
  std::vector<std::array<int, 4>> pieces;  // top, right, bottom, left
  std::vector<Hint> hints;
};

enum class OrderKind { kRows, kSpiral, kBorderFirst };

// One step of an order list: the reference cells (column, row, side of the
// reference cell that faces the cell to fill), first choice first.
struct OrderRef {
  int col, row, side;
};
using OrderStep = std::vector<OrderRef>;

// The cells of the board except (1, 1), where the search starts, in the
// order of `kind`; each step lists every neighbour visited before it, the
// one visited last first.
std::vector<OrderStep> order_steps(int width, int height, OrderKind kind);
// The cell to fill that a reference names.
inline std::array<int, 2> target_of(const OrderRef& r) {
  switch (r.side) {
    case 1: return {r.col, r.row - 1};
    case 2: return {r.col + 1, r.row};
    case 3: return {r.col, r.row + 1};
    default: return {r.col - 1, r.row};
  }
}

// Configuration items in file order, by name; each value as its text.
struct ConfigValues {
  std::vector<std::pair<std::string, std::string>> items;  // name, value
  std::string& operator[](const std::string& name);
  std::string get(const std::string& name) const;
};

// The defaults for a board: measured per size class (docs/configuration.md).
ConfigValues default_config(const Puzzle& p, const std::string& title);
// Applies "name=value"; returns an error message, empty on success. The
// board size and the piece layout cannot be set.
std::string apply_setting(ConfigValues& cfg, const std::string& setting);
// Checks the corner item against the hints: the search needs a piece at
// (1, 1) to start from. Returns an error message, empty when fine.
std::string check_start(const ConfigValues& cfg, const Puzzle& p);

// File texts by file name.
std::string config_text(const ConfigValues& cfg);
std::string pieces_text(const Puzzle& p);
std::string hints_text(const Puzzle& p);
std::string order_text(const std::vector<OrderStep>& steps);

// The console lines that end `velquor import` and `generate`: the runs to
// start next on the files in `dir` (the one place of their wording): the
// exact search with a time limit on boards of up to kExactSuggestedCells
// cells, and the solver on every core with a time limit, keeping its best
// board.
inline constexpr int kExactSuggestedCells = 100;
std::vector<std::string> next_runs(const std::string& dir, int width, int height);

// Writes the files into `dir` as one set (Platform::write_file_set: all of
// them or none, `dir` made only when they are written). Unless `force`,
// refuses (ToolError) when any of them exists already, before writing any.
void write_files(Platform& pf, const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                 bool force);

}  // namespace vq::tools
