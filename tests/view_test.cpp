// velquor view: the picture of a board, rendered by a real SVG renderer
// (rsvg-convert) and checked pixel by pixel at known points, and checked as
// XML (xmllint). Either program missing here skips its test; CI installs
// both.
#include "tools/view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "report/board_file.h"
#include "support/png_reader.h"
#include "support/tool_files.h"

namespace vq {
namespace {

using testing::FakePlatform;
using tools::figure_colour;
using vq::shown;
using G = tools::SvgGeometry;

bool have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0; }

struct TempDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velquor_view_test_" + std::to_string(getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary) << text;
    return (path / name).string();
  }
};

std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The solved 3 x 3 board of placement_later (hint: piece 9 in (2, 2)) as a
// board file with the corner in (3, 1) turned once and cell (3, 3) emptied.
struct Picture : ::testing::Test {
  FakePlatform pf;
  BoardFile bf;
  tools::LoadedBoard board;

  void SetUp() override {
    testing::load_run(pf, "placement_later", "run");
    tools::LoadedBoard solved = tools::load_board(pf, "run/kerbolta.imp", std::nullopt);
    bf.nx = bf.ny = 3;
    for (size_t i = 0; i < solved.piece.size(); ++i) bf.cells.push_back({solved.piece[i], solved.rotation[i]});
    bf.at(3, 1).rotation = (bf.at(3, 1).rotation + 1) % 4;
    bf.at(3, 3) = {0, 0};
    pf.files["run/best.txt"] = format_board_file(bf, 0, 12);
    board = tools::load_board(pf, "run/best.txt", std::nullopt);
  }
  // Figure on board side k of the cell, -1 when empty.
  int figure(int col, int row, int k) const {
    const BoardCell& c = bf.at(col, row);
    if (c.piece == 0) return -1;
    return shown(board.puzzle.pieces[c.piece - 1].side, c.rotation, k);
  }
};

TEST_F(Picture, RenderedColoursAtKnownPoints) {
  if (!have("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  TempDir tmp;
  const std::string svg = tmp.write("board.svg", tools::board_svg(board));
  const std::string png = (tmp.path / "board.png").string();
  ASSERT_EQ(std::system(("rsvg-convert '" + svg + "' -o '" + png + "'").c_str()), 0);
  std::string error;
  testing::Image img = testing::read_png(slurp(png), error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(img.width, G::width(3));
  ASSERT_EQ(img.height, G::height(3));
  const int S = G::kCell;

  // Inside each triangle, away from its number: the colour of its figure.
  const int px[4][2] = {{20, 8}, {S - 8, 20}, {20, S - 8}, {8, 20}};
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 3; ++col)
      for (int k = 0; k < 4; ++k) {
        int f = figure(col, row, k);
        if (f < 0) continue;
        EXPECT_EQ(img.hex(G::x0(col) + px[k][0], G::y0(row) + px[k][1]), figure_colour(f))
            << "cell (" << col << ", " << row << ") side " << k;
      }
  EXPECT_EQ(figure_colour(0), "#a0a0a0");

  // Red on the middle of every shared side that does not match, never on
  // one that does.
  int red = 0;
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 3; ++col) {
      const int x = G::x0(col), y = G::y0(row);
      if (col < 3 && figure(col, row, 1) >= 0 && figure(col + 1, row, 3) >= 0) {
        bool bad = figure(col, row, 1) != figure(col + 1, row, 3);
        red += bad;
        EXPECT_EQ(img.hex(x + S, y + S / 2 - 12) == tools::kFaultColour, bad) << "right of (" << col << ", " << row << ")";
      }
      if (row < 3 && figure(col, row, 2) >= 0 && figure(col, row + 1, 0) >= 0) {
        bool bad = figure(col, row, 2) != figure(col, row + 1, 0);
        red += bad;
        EXPECT_EQ(img.hex(x + 12, y + S) == tools::kFaultColour, bad) << "below (" << col << ", " << row << ")";
      }
    }
  EXPECT_EQ(red, 2);  // the turned corner against both of its neighbours
  // The turned corner's outer sides no longer both show 0.
  EXPECT_EQ(img.hex(G::x0(3) + 12, G::y0(1) + 2), tools::kFaultColour);

  // The hint cell's frame, and the hatching of the empty cell.
  EXPECT_EQ(img.hex(G::x0(2) + 2, G::y0(2) + S / 2 + 12), "#000000");
  std::set<std::string> hatch;
  for (int dx = 10; dx < S - 10; ++dx) hatch.insert(img.hex(G::x0(3) + dx, G::y0(3) + 20));
  EXPECT_TRUE(hatch.count("#9a9a9a") && hatch.count("#f4f4f4")) << hatch.size();
}

TEST_F(Picture, IsValidXml) {
  if (!have("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  TempDir tmp;
  // A file name with XML's special characters ends up in the subtitle.
  board.source = "a&b<c>\"d\".txt";
  const std::string svg = tmp.write("board.svg", tools::board_svg(board));
  EXPECT_EQ(std::system(("xmllint --noout '" + svg + "'").c_str()), 0);
}

TEST_F(Picture, TitleIsTheScore) {
  const std::string svg = tools::board_svg(board);
  EXPECT_NE(svg.find("<title>Score " + std::to_string(board.score.matched) + " / 12</title>"), std::string::npos);
  EXPECT_EQ(board.score.matched, 8);  // 12 sides, 2 mismatched, 2 next to the empty cell
}

TEST(View, WritesBesideTheInputOrWhereAsked) {
  FakePlatform pf;
  testing::load_run(pf, "placement_later", "run");
  tools::ViewOptions opt;
  opt.input = "run/kerbolta.imp";
  EXPECT_EQ(tools::run_view(pf, opt), 0) << pf.errors;
  EXPECT_EQ(pf.console,
            "wrote run/board.svg: score 12 / 12, 9 of 9 cells filled\n"
            "from run/kerbolta.imp: final list 2 of 2 (line 253), test 2 (the best of 2 final lists in "
            "run/kerbolta.imp by the listing's own count of matched sides)\n");
  ASSERT_TRUE(pf.written.count("run/board.svg"));
  EXPECT_NE(pf.written["run/board.svg"].find("<title>Score 12 / 12</title>"), std::string::npos);

  // The listing in the current directory by default, puzzle files from -d.
  pf.files["kerbolta.imp"] = pf.files["run/kerbolta.imp"];
  pf.console.clear();
  opt = {};
  opt.dir = "run";
  opt.output = "pictures/b.svg";
  EXPECT_EQ(tools::run_view(pf, opt), 0) << pf.errors;
  EXPECT_EQ(pf.console.substr(0, pf.console.find('\n') + 1), "wrote pictures/b.svg: score 12 / 12, 9 of 9 cells filled\n");
}

// -o naming the listing or board file drawn, or an input file, would
// write the picture over it: a usage error, nothing written.
TEST(View, PictureOverAFileReadIsRefused) {
  struct Case {
    std::string input, output, taken;
  };
  const Case cases[] = {
      {"run/kerbolta.imp", "run/kerbolta.imp", "the listing run/kerbolta.imp read"},
      {"run", "./run//kerbolta.imp", "the listing run/kerbolta.imp read"},
      {"run/best.txt", "run/best.txt", "the file run/best.txt read"},
      {"run", "run/qzhints.txt", "the input file run/qzhints.txt"},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    testing::load_run(pf, "placement_later", "run");
    pf.files["run/best.txt"] = "# velquor board\n3 3\n1/0 5/0 2/0\n6/0 9/0 7/0\n4/0 8/0 3/0\n";
    tools::ViewOptions opt;
    opt.input = c.input;
    opt.output = c.output;
    EXPECT_EQ(tools::run_view(pf, opt), 2) << c.output;
    EXPECT_EQ(pf.errors, "velquor view: -o: " + c.output + " is " + c.taken +
                             "; name another file\nrun with --help for more\n");
    EXPECT_TRUE(pf.written.empty()) << c.output;
  }
}

TEST(View, ErrorsExitWithOne) {
  FakePlatform pf;
  testing::load_run(pf, "placement_later", "run");
  tools::ViewOptions opt;
  opt.input = "run/kerbolta.imp";
  // A picture that cannot be written: the file, its directory and the
  // system's reason.
  pf.unwritable["run/board.svg"] = EACCES;
  EXPECT_EQ(tools::run_view(pf, opt), 1);
  EXPECT_EQ(pf.errors, "velquor view: cannot write the picture board.svg in run: Permission denied\n");
  pf.errors.clear();
  opt.output = "b.svg";
  pf.unwritable["b.svg"] = ENOSPC;
  EXPECT_EQ(tools::run_view(pf, opt), 1);
  EXPECT_EQ(pf.errors, "velquor view: cannot write the picture b.svg in the current directory: No space left on device\n");
  EXPECT_FALSE(pf.written.count("b.svg"));
  opt.output.reset();
  pf.unwritable.clear();

  pf.errors.clear();
  pf.files["run/best.txt"] = "# velquor board\n3 3\n1/0 5/0 2/0\n6/0 9/0 7/0\n4/0 8/0 10/0\n";
  opt.input = "run/best.txt";
  EXPECT_EQ(tools::run_view(pf, opt), 1);
  EXPECT_EQ(pf.errors, "velquor view: run/best.txt: line 5: cell (3, 3): piece 10 is not in the piece file (1..9)\n");

  pf.errors.clear();
  pf.files["run/best.txt"] = "# velquor board\n4 3\n";
  EXPECT_EQ(tools::run_view(pf, opt), 1);
  EXPECT_EQ(pf.errors, "velquor view: run/best.txt: line 3: the board has 0 rows, expected 3\n");

  pf.errors.clear();
  pf.files["run/best.txt"] = "# velquor board\n# puzzle 0123456789abcdef\n3 3\n1/0 5/0 2/0\n6/0 9/0 7/0\n4/0 8/0 3/0\n";
  EXPECT_EQ(tools::run_view(pf, opt), 1);
  EXPECT_EQ(pf.errors.rfind("velquor view: run/best.txt: a board of another puzzle (puzzle 0123456789abcdef, the "
                            "pieces of run/qzpieces.txt give ",
                            0),
            0u)
      << pf.errors;

  pf.errors.clear();
  pf.files["run/best.txt"] = "# velquor board\n4 1\n1/0 2/0 3/0 4/0\n";
  EXPECT_EQ(tools::run_view(pf, opt), 1);
  EXPECT_EQ(pf.errors, "velquor view: run/best.txt: the board is 4 x 1, run/config-velquor.txt says 3 x 3\n");
}

}  // namespace
}  // namespace vq
