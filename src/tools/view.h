// `velquor view`: an SVG picture of a board. Each cell is drawn as four
// triangles, one per side, coloured by the figure on that side (a fixed
// palette; the border figure 0 grey) with the figure's number written small
// and the piece label in the middle; sides that do not fit (shared sides
// whose figures differ, border sides that do not show 0) are marked with a
// red bar, hint cells have a thick black frame, empty cells are hatched, and
// the score (matched / all shared sides) is the title.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/platform.h"
#include "tools/rotations.h"
#include "tools/board_input.h"

namespace vq::tools {

struct ViewOptions {
  std::optional<std::string> input;   // directory, listing or board file (load_board); default the current directory
  std::optional<std::string> output;  // default board.svg beside the input
  std::optional<std::string> dir;     // puzzle files; default the input's directory
  bool last = false;                  // the last final list of the listing, not the best one
  int64_t node_limit = kDefaultNodeLimit;  // of the search of rotations
};

// Writes the picture and one line on the console. Returns 0, or 1 after a
// message on standard error for bad input or a file that cannot be written.
int run_view(Platform& pf, const ViewOptions& opt);

// The SVG text of a board.
std::string board_svg(const LoadedBoard& b);

// Picture geometry, in pixels (also used by the tests to find cells).
struct SvgGeometry {
  static constexpr int kCell = 64;
  static constexpr int kLeft = 30;   // room for the row numbers
  static constexpr int kTop = 62;    // title, subtitle and column numbers
  static constexpr int kRight = 14;
  static constexpr int kBottom = 30; // legend
  static int x0(int col) { return kLeft + (col - 1) * kCell; }
  static int y0(int row) { return kTop + (row - 1) * kCell; }
  static constexpr int kMinWidth = 520;  // room for the title and legend
  static int width(int nx) { return std::max(kLeft + nx * kCell + kRight, kMinWidth); }
  static int height(int ny) { return kTop + ny * kCell + kBottom; }
};

// Fill colour of a figure as "#rrggbb": 0 grey, 1..29 distinct colours,
// larger figures wrap around 1..29.
std::string figure_colour(int figure);
inline constexpr const char* kFaultColour = "#ff0000";
inline constexpr const char* kHintColour = "#000000";

}  // namespace vq::tools
