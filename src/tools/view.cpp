/*
 * Draws a loaded board as an SVG picture and writes it to disk for the view command. run_view
 * loads the board, settles the output path, refuses one that names an input, and only then builds
 * the text and replaces the file. board_svg does no file access of its own: it turns the board's
 * pieces, rotations, labels, hints and score into one string, painting from back to front. The
 * score text and the colour table are shared, so the picture and the console line word the score
 * alike.
 */
#include "tools/view.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "base/exit_status.h"
#include "base/file_fault.h"
#include "input/puzzle_record.h"
#include "input/readers.h"

namespace vq::tools {

namespace {

// Grey for the border figure, then 29 colours that are told apart easily;
// none is close to the red of the fault marks.
constexpr std::array<const char*, 30> kPalette = {
    "#a0a0a0", "#1f77b4", "#ff7f0e", "#2ca02c", "#ffd92f", "#9467bd", "#8c564b", "#e377c2", "#17becf", "#bcbd22",
    "#0b3d91", "#7fc97f", "#fbb4ae", "#6a3d9a", "#b15928", "#a6cee3", "#006d2c", "#fdbf6f", "#cab2d6", "#00a087",
    "#f781bf", "#5b5b00", "#80b1d3", "#ffffb3", "#c51b7d", "#b3de69", "#8dd3c7", "#252525", "#e6ab02", "#7f7f3f"};

// Takes only 0-9 and lower-case a-f, which is how the palette is written; an upper-case digit
// would give a negative number. For example 'f' gives 102 - 97 + 10 = 15.
int hex(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// Black or white, whichever reads better on the colour.
const char* text_on(const std::string& colour) {
  int r = hex(colour[1]) * 16 + hex(colour[2]);
  int g = hex(colour[3]) * 16 + hex(colour[4]);
  int b = hex(colour[5]) * 16 + hex(colour[6]);
  // The weights add up to 1000, so the sum runs from 0 to 255000 and the threshold sits at about
  // half. "#1f77b4" is 31, 119, 180 and sums to 99642, so it gets white text; "#ff7f0e" is 255,
  // 127, 14 and sums to 152390, so it gets black.
  return 299 * r + 587 * g + 114 * b < 128000 ? "#ffffff" : "#000000";
}

// Works byte by byte in a single pass over the input, so the ampersands of the entities it adds
// are not escaped again. A character of two UTF-8 bytes comes out as two question marks.
std::string xml_escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      default:
        // Keep the file valid UTF-8 whatever bytes a file name holds.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80)
          o += '?';
        else
          o += c;
    }
  }
  return o;
}

// The total counts every shared side of the board, also those next to empty cells, so a partly
// filled board stays below it even when all its pieces match.
std::string score_text(const Score& s) {
  return std::to_string(s.matched) + " / " + std::to_string(s.total);
}

}  // namespace

std::string figure_colour(int figure) {
  if (figure <= 0) return kPalette[0];
  // Figures 1 to 29 take entries 1 to 29, and figure 30 starts again at entry 1. Entry 0 is kept
  // out of the cycle so that the border grey stands for nothing else.
  return kPalette[1 + (figure - 1) % 29];
}

// SVG paints elements in the order they are written, so the order of the blocks matters:
// background, cells, hint frames, then the fault bars, which must come last to stay visible over
// the cells. Columns and rows count from 1 here.
std::string board_svg(const LoadedBoard& b) {
  using G = SvgGeometry;
  const int S = G::kCell;
  const int W = G::width(b.nx), H = G::height(b.ny);
  const std::vector<CellPiece> cells = b.cell_pieces();
  std::ostringstream o;

  const std::string score = score_text(b.score);
  std::string sub = b.source + ": " + std::to_string(b.nx) + " x " + std::to_string(b.ny) + " board, " +
                    std::to_string(b.nx * b.ny - b.score.empty) + " of " + std::to_string(b.nx * b.ny) + " cells";
  if (b.from_listing) {
    sub += ", final list " + std::to_string(b.final_list.index) + " (line " + std::to_string(b.final_list.heading_line) + ")";
    if (b.final_list.test > 0) sub += ", test " + std::to_string(b.final_list.test);
    sub += ", best rotations";
  }

  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
    << ' ' << H << "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
  o << "<title>Score " << score << "</title>\n";
  o << "<defs>\n"
       "<pattern id=\"hatch\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" "
       "patternTransform=\"rotate(45)\">\n"
       "<rect width=\"8\" height=\"8\" fill=\"#f4f4f4\"/>\n"
       "<rect width=\"3\" height=\"8\" fill=\"#9a9a9a\"/>\n"
       "</pattern>\n"
       "</defs>\n";
  o << "<rect width=\"" << W << "\" height=\"" << H << "\" fill=\"#ffffff\"/>\n";
  o << "<text x=\"" << G::kLeft << "\" y=\"22\" font-size=\"17\" font-weight=\"bold\" fill=\"#000000\">Score "
    << score << " matched shared sides</text>\n";
  // The subtitle holds the source's file name, which may contain markup characters, so it has to
  // be escaped; the score consists of digits and a slash and needs no escaping.
  o << "<text x=\"" << G::kLeft << "\" y=\"38\" font-size=\"10\" fill=\"#555555\">" << xml_escape(sub)
    << "</text>\n";

  // Column and row numbers.
  o << "<g font-size=\"10\" fill=\"#555555\" text-anchor=\"middle\">\n";
  for (int col = 1; col <= b.nx; ++col)
    o << "<text x=\"" << G::x0(col) + S / 2 << "\" y=\"" << G::kTop - 6 << "\">" << col << "</text>\n";
  for (int row = 1; row <= b.ny; ++row)
    o << "<text x=\"" << G::kLeft - 12 << "\" y=\"" << G::y0(row) + S / 2 + 4 << "\">" << row << "</text>\n";
  o << "</g>\n";

  // Cells: four triangles meeting in the middle, top, right, bottom, left.
  for (int row = 1; row <= b.ny; ++row)
    for (int col = 1; col <= b.nx; ++col) {
      const int i = b.cell(col, row);
      const int x = G::x0(col), y = G::y0(row), cx = x + S / 2, cy = y + S / 2;
      o << "<g>\n";
      // An empty cell has no piece to read figures from, so it is drawn and its group closed here,
      // before the code below dereferences the piece.
      if (!cells[i]) {
        o << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << S << "\" height=\"" << S
          << "\" fill=\"url(#hatch)\" stroke=\"#333333\" stroke-width=\"1\"/>\n";
        if (b.label[i] != 0)  // a label the piece file does not know
          o << "<text x=\"" << cx << "\" y=\"" << cy + 4 << "\" font-size=\"11\" text-anchor=\"middle\" "
            << "fill=\"#000000\">?" << b.label[i] << "</text>\n";
        o << "</g>\n";
        continue;
      }
      // Corners run clockwise from the top left, so side k lies between corners k and k + 1. Side
      // 3, the left one, wraps round from corner 3 to corner 0.
      const int corner[4][2] = {{x, y}, {x + S, y}, {x + S, y + S}, {x, y + S}};
      // Where each side's figure number goes.
      const int tx[4] = {cx, x + S - 11, cx, x + 11};
      const int ty[4] = {y + 15, cy + 4, y + S - 8, cy + 4};
      for (int k = 0; k < 4; ++k) {
        // Figures are stored as the piece file gives them; the cell's rotation is applied here to
        // get the one that faces side k on the board.
        const int f = shown(*cells[i], b.rotation[i], k);
        const std::string colour = figure_colour(f);
        const int* a = corner[k];
        const int* c = corner[(k + 1) % 4];
        o << "<polygon points=\"" << a[0] << ',' << a[1] << ' ' << c[0] << ',' << c[1] << ' ' << cx << ',' << cy
          << "\" fill=\"" << colour << "\" stroke=\"#ffffff\" stroke-width=\"0.8\" stroke-linejoin=\"round\"/>\n";
        o << "<text x=\"" << tx[k] << "\" y=\"" << ty[k] << "\" font-size=\"10\" text-anchor=\"middle\" fill=\""
          << text_on(colour) << "\">" << f << "</text>\n";
      }
      // The label on a small white plate; long labels in a smaller font,
      // clear of the side numbers.
      const std::string label = std::to_string(b.label[i]);
      const int digits = static_cast<int>(label.size());
      // The plate's width is estimated from the digit count: three digits give 6 * 3 + 6 = 24,
      // four in the smaller font give 5 * 4 + 6 = 26.
      const int lw = (digits > 3 ? 5 : 6) * digits + 6;
      o << "<rect x=\"" << cx - lw / 2 << "\" y=\"" << cy - 7 << "\" width=\"" << lw
        << "\" height=\"13\" rx=\"3\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
      o << "<text x=\"" << cx << "\" y=\"" << cy + 3 << "\" font-size=\"" << (digits > 3 ? 8 : 9)
        << "\" text-anchor=\"middle\" fill=\"#000000\">" << label << "</text>\n";
      o << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << S << "\" height=\"" << S
        << "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n";
      o << "</g>\n";
    }

  // Hint cells.
  for (const PuzzleRecord::Hint& h : b.puzzle.hints)
    o << "<rect x=\"" << G::x0(h.col + 1) + 2 << "\" y=\"" << G::y0(h.row + 1) + 2 << "\" width=\"" << S - 4
      << "\" height=\"" << S - 4 << "\" fill=\"none\" stroke=\"" << kHintColour << "\" stroke-width=\"4\"/>\n";

  // Sides that do not fit: a red bar along the side.
  auto bar = [&](int x1, int y1, int x2, int y2) {
    o << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\" stroke=\""
      << kFaultColour << "\" stroke-width=\"6\"/>\n";
  };
  for (const SideFault& f : side_faults(b.nx, b.ny, cells, b.rotation)) {
    const int x = G::x0(f.col), y = G::y0(f.row);
    // A shared fault is reported once, from the left or upper cell, and its bar is centred on the
    // common line, reaching 3 units into both cells.
    if (f.shared && f.side == 1) bar(x + S, y + 6, x + S, y + S - 6);
    if (f.shared && f.side == 2) bar(x + 6, y + S, x + S - 6, y + S);
    if (f.shared) continue;
    // A side on the board's edge has no cell beyond it, so the bar is moved 3 units inwards, half
    // its width, and lies wholly inside the cell.
    switch (f.side) {
      case 0: bar(x + 6, y + 3, x + S - 6, y + 3); break;
      case 1: bar(x + S - 3, y + 6, x + S - 3, y + S - 6); break;
      case 2: bar(x + 6, y + S - 3, x + S - 6, y + S - 3); break;
      default: bar(x + 3, y + 6, x + 3, y + S - 6); break;
    }
  }

  o << "<text x=\"" << G::kLeft << "\" y=\"" << H - 11 << "\" font-size=\"10\" fill=\"#555555\">"
    << "Red: sides that do not fit. Black frame: hint. Hatched: empty cell. Middle: piece label.</text>\n";
  o << "</svg>\n";
  return o.str();
}

// Returns 0 on success, kUsageError when the output path is refused, and kExitFailure for a
// ToolError, whose message gets the command's prefix in the handler below.
int run_view(Platform& pf, const ViewOptions& opt) {
  const std::string input = opt.input.value_or("");
  try {
    LoadedBoard b =
        load_board(pf, input, opt.dir, opt.last ? Pick::kLast : Pick::kBest, opt.node_limit, "velquor view");
    // Beside the input: in the directory read, or beside the file.
    const bool directory = pf.list_directory(input).has_value();
    const std::string output = opt.output.value_or(path_in(directory ? input : dir_of(input), "board.svg"));
    // The picture replaces neither a file it was drawn from nor an input file.
    std::string taken;
    // The first clash found is the one reported: listings, then the board's source, then the input
    // files of the directory in use. Each later test is skipped once `taken` is set.
    for (const std::string& read : b.listings)
      if (taken.empty() && same_path(output, read)) taken = "the listing " + read + " read";
    if (taken.empty() && same_path(output, b.source)) taken = "the file " + b.source + " read";
    if (const std::string in = input_file_named(output, opt.dir.value_or(directory ? input : dir_of(input)));
        taken.empty() && !in.empty())
      taken = "the input file " + in;
    if (!taken.empty()) {
      pf.error_write("velquor view: -o: " + output + " is " + taken + "; name another file\nrun with --help for more");
      return kUsageError;
    }
    if (!pf.replace_file(output, board_svg(b))) {
      // errno is copied at once, because the calls that build the message could change it before
      // it is used.
      const int err = errno;
      throw ToolError(file_fault("cannot write the picture", pf.file_path(output), err));
    }
    pf.console_write("wrote " + output + ": score " + score_text(b.score) + ", " +
                     std::to_string(b.nx * b.ny - b.score.empty) + " of " + std::to_string(b.nx * b.ny) +
                     " cells filled");
    if (b.from_listing) {
      const std::string choice = board_choice(b);
      // The space goes in only with a choice text, so the line does not end in a blank without
      // one.
      pf.console_write("from " + board_origin(b) + (choice.empty() ? "" : " " + choice));
    }
    return 0;
  } catch (const ToolError& e) {
    pf.error_write(std::string("velquor view: ") + e.what());
    return kExitFailure;
  }
}

}  // namespace vq::tools
