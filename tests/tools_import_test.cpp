// velquor import and velquor generate: piece list formats and their errors,
// the written input files, order lists, and a generated puzzle imported
// again and solved by a whole run in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>

#include "report/board_file.h"
#include "run/driver.h"
#include "support/fake_platform.h"
#include "support/final_list_check.h"
#include "support/puzzle_files.h"
#include "tools/check.h"
#include "tools/import.h"
#include "tools/view.h"
#include "tools/piece_list.h"

namespace vq::tools {
namespace {

using testing::FakePlatform;

// A 3 x 3 puzzle, solved in row order: figures 1, 2 between border pieces,
// 3..6 on the sides that face the centre.
const char* const k3x3 =
    "0 1 3 0\n"  // (1,1)
    "0 2 4 1\n"  // (2,1)
    "0 0 2 2\n"  // (3,1)
    "3 5 1 0\n"  // (1,2)
    "4 6 5 5\n"  // (2,2) centre: top 4, right 6, bottom 5, left 5
    "2 0 1 6\n"  // (3,2)
    "1 2 0 0\n"  // (1,3)
    "5 1 0 2\n"  // (2,3)
    "1 0 0 1\n";  // (3,3)

// One spelling of the same nine pieces and the board size it must lead to. An empty size stands
// for a run without --size.
struct FormatCase {
  const char* name;
  std::string text;
  std::string size;  // --size, or empty
  int width, height;
};

// Derives the variants from k3x3 line by line, so that each holds the same figures and one set of
// expectations serves them all.
TEST(ImportFormats, ListsAreReadInEveryLayout) {
  std::string commas, tabs, commented, crlf;
  std::istringstream in(k3x3);
  std::string line;
  while (std::getline(in, line)) {
    std::string c = line, t = line;
    for (char& ch : c)
      if (ch == ' ') ch = ',';
    for (char& ch : t)
      if (ch == ' ') ch = '\t';
    commas += c + "\n";
    tabs += t + "\n";
    // Puts a comment line and a blank line before each piece and words after it, so both
    // whole-line and trailing comments are covered.
    commented += "# piece\n\n" + line + "   # trailing words\n";
    crlf += line + "\r\n";
  }
  const FormatCase cases[] = {
      {"blanks", k3x3, "", 3, 3},
      {"commas", commas, "", 3, 3},
      {"tabs", tabs, "", 3, 3},
      {"comments and blank lines", commented, "", 3, 3},
      {"CR LF line ends", crlf, "", 3, 3},
      {"lone 0 first", std::string("0\n") + k3x3, "", 3, 3},
      {"count first", std::string("9\n") + k3x3, "", 3, 3},
      {"size first", std::string("# a 3 x 3 board\n3 3\n") + k3x3, "", 3, 3},
      {"--size given", k3x3, "3x3", 3, 3},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    PieceList list = parse_piece_list(c.text, "list.txt");
    ASSERT_EQ(list.pieces.size(), 9u);
    // Index 4 is the fifth piece, the centre. Its four sides differ enough to show a wrong reading
    // order, and it has no 0, which makes it an inner piece; pieces 3 and 2 have two zeros and
    // one.
    EXPECT_EQ(list.pieces[4].side, (std::array<int, 4>{4, 6, 5, 5}));
    EXPECT_EQ(list.pieces[4].kind, PieceKind::kInner);
    EXPECT_EQ(list.pieces[2].kind, PieceKind::kCorner);
    EXPECT_EQ(list.pieces[1].kind, PieceKind::kBorder);
    // Left as constructed when no size is given, which makes board_size work from the list alone.
    BoardSize given;
    if (!c.size.empty()) parse_size(c.size, given.width, given.height);
    BoardSize s = board_size(list, given);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_NO_THROW(check_pieces(list, s));
  }
}

TEST(ImportFormats, SizeIsInferredFromTheKindsOfPieces) {
  // 6 x 4 with the wider side first; 12 x 6 from the public clue lists
  for (auto [w, h] : {std::pair{6, 4}, std::pair{4, 6}, std::pair{12, 6}, std::pair{16, 16}, std::pair{2, 2}}) {
    // Only 0 and 1 are used as figures, so the text says nothing but which sides lie on the edge.
    // For 6 x 4 that gives 4 corners, 12 border and 8 inner pieces, and from these W + H = 10 and
    // W * H = 24 follow.
    std::string text;
    for (int y = 1; y <= h; ++y)
      for (int x = 1; x <= w; ++x)
        text += std::string(y == 1 ? "0" : "1") + " " + (x == w ? "0" : "1") + " " + (y == h ? "0" : "1") + " " +
                (x == 1 ? "0" : "1") + "\n";
    BoardSize s = board_size(parse_piece_list(text, "l"), {});
    // The counts of the kinds are the same for 6 x 4 and 4 x 6, so the list cannot tell them apart
    // and the wider side is expected as the width in both cases.
    EXPECT_EQ(s.width, std::max(w, h));
    EXPECT_EQ(s.height, std::min(w, h));
  }
}

// A list that must be refused and a part of the message that must come with it. The part is
// searched for, not compared whole, so wording around it may change.
struct ErrorCase {
  const char* name;
  std::string text;
  std::string size;
  std::string message;  // expected part of the message
};

TEST(ImportErrors, BadListsAreRefusedNamingFileAndLine) {
  const std::string body(k3x3);
  // Returns the nine lines with line n exchanged. The result has the same number of lines, so the
  // line number in a message is n, or n + 1 when a case puts a line in front.
  auto replace_line = [&](int n, const std::string& with) {  // n 1-based
    std::istringstream in(body);
    std::string line, out;
    for (int i = 1; std::getline(in, line); ++i) out += (i == n ? with : line) + "\n";
    return out;
  };
  // The odd counts come from breaking one joint. Figure 5 stands on four inward sides; turning the
  // centre's left side into 7 leaves 3. Figure 2 stands on six sides along the border; turning the
  // left side of piece 8 into 9 leaves 5. The NUL case passes the length 9 because a plain literal
  // would end at the NUL. In the last case the minus sign, 99 sevens and one byte make 101
  // characters, of which the minus and 39 sevens are shown.
  const ErrorCase cases[] = {
      {"three values", replace_line(5, "4 6 5"), "",
       "list.txt: line 5: expected four figures (top right bottom left), found 3 values"},
      {"five values", "0\n" + replace_line(5, "4 6 5 5 5"), "", "list.txt: line 6: expected four figures"},
      {"not a number", replace_line(8, "5 1 x 2"), "", "list.txt: line 8: \"x\" is not a figure number"},
      {"negative figure", replace_line(2, "0 2 -4 1"), "", "list.txt: line 2: negative figure -4"},
      {"opposite border sides", replace_line(5, "0 6 0 5"), "",
       "list.txt: line 5: the border figure 0 on two opposite sides"},
      {"three border sides", replace_line(2, "0 0 4 0"), "", "list.txt: line 2: the border figure 0 on 3 sides"},
      {"count differs", "10\n" + body, "", "list.txt: line 1: announces 10 pieces, the list has 9"},
      {"size line out of range", "17 3\n" + body, "", "list.txt: line 1: board size 17 x 3 outside 2..16"},
      {"pieces do not fill the size", "4 4\n" + body, "", "list.txt: 9 pieces, but a 4 x 4 board has 16 cells"},
      {"five corners", replace_line(5, "0 0 5 5"), "", "list.txt: 5 corner pieces (lines 1, 3, 5, 7, 9)"},
      {"no board fits the kinds", replace_line(5, "0 6 5 5"), "", "form no board; give the size with --size WxH"},
      {"wrong border count for --size", replace_line(5, "0 6 5 5"), "3x3",
       "list.txt: 5 border pieces, but a 3 x 3 board has 4"},
      {"odd figure inside", replace_line(5, "4 6 5 7"), "",
       "figure 5 appears 3 times on the sides facing inwards, an odd number"},
      {"odd figure along the border", replace_line(8, "5 1 0 9"), "",
       "figure 2 appears 5 times on the sides along the border"},
      {"empty list", "# nothing\n\n", "", "list.txt: no pieces found"},
      // Bad tokens are shown escaped and cut: no raw control bytes, no NUL
      // that would end the message, no token echoed whole.
      {"control bytes", replace_line(8, "5 1 \x01\x1b[2J\\ 2"), "",
       "list.txt: line 8: \"\\x01\\x1b[2J\\x5c\" is not a figure number (0..999999)"},
      {"NUL inside a token", replace_line(8, std::string("5 1 a\0b 2", 9)), "",
       "list.txt: line 8: \"a\\x00b\" is not a figure number (0..999999)"},
      {"very long token", replace_line(8, "5 1 " + std::string(1000000, 'y') + " 2"), "",
       "list.txt: line 8: \"" + std::string(40, 'y') + "... (1000000 characters)\" is not a figure number"},
      {"very long negative token", replace_line(8, "5 1 -" + std::string(99, '7') + "\xff 2"), "",
       "list.txt: line 8: negative figure -" + std::string(39, '7') + "... (101 characters)"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      PieceList list = parse_piece_list(c.text, "list.txt");
      BoardSize given;
      if (!c.size.empty()) parse_size(c.size, given.width, given.height);
      // Parsing, sizing and checking share one try block, since the cases fail at different steps;
      // ADD_FAILURE is reached only when none of them throws.
      check_pieces(list, board_size(list, given));
      ADD_FAILURE() << "accepted";
    } catch (const ToolError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what.substr(0, 300);
      // Bounds the whole message, which matters for the token of a million characters: a message
      // that echoed it would also pass the search above.
      EXPECT_LT(what.size(), 200u);
      // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
      // it is unsigned they fail the second.
      EXPECT_TRUE(std::all_of(what.begin(), what.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; }))
          << "unescaped bytes";
    }
  }
}

TEST(ImportErrors, FiguresAboveTheCapacityAreRenumberedWhileTheyFit) {
  PieceList list = parse_piece_list("0 100 300 0\n0 0 70 100\n300 70 0 0\n70 0 0 70\n", "l");
  // The figures in use are numbered anew in rising order, in the list itself: 70 becomes 1, 100
  // becomes 2 and 300 becomes 3, while 0 stays the border. The result maps back, so original[2] is
  // 100.
  std::vector<int> original = renumber_figures(list, 29);
  EXPECT_EQ(original, (std::vector<int>{0, 70, 100, 300}));
  EXPECT_EQ(list.pieces[0].side, (std::array<int, 4>{0, 2, 3, 0}));
  EXPECT_EQ(list.pieces[3].side, (std::array<int, 4>{1, 0, 0, 1}));
  PieceList small = parse_piece_list("0 29 3 0\n", "l");
  // The highest figure is 29, just within the capacity, so nothing is renumbered and the empty
  // result says so.
  EXPECT_TRUE(renumber_figures(small, 29).empty());
  std::string many;  // 30 different figures cannot be held
  // Figures 101 to 130 join 1, 2 and 3, which makes 33 different ones; even numbered without gaps
  // they exceed 29.
  for (int f = 1; f <= 30; ++f) many += "1 2 3 " + std::to_string(f + 100) + "\n";
  PieceList big = parse_piece_list(many, "big.txt");
  EXPECT_THROW(renumber_figures(big, 29), ToolError);
}

// --- the written files -----------------------------------------------------

std::string file(FakePlatform& pf, const std::string& name) { return pf.written[name]; }

// Takes the figures in fours regardless of line ends and stops at the first group that is
// incomplete or not numeric, so callers check the size where the number of pieces matters.
std::vector<std::array<int, 4>> read_written_pieces(const std::string& text) {
  std::vector<std::array<int, 4>> v;
  std::istringstream in(text);
  std::array<int, 4> s;
  while (in >> s[0] >> s[1] >> s[2] >> s[3]) v.push_back(s);
  return v;
}

// Figure that side k (0 top, then clockwise) shows after r clockwise quarter turns. The extra + 4
// is needed because % can give a negative result: for k = 0 and r = 1 it leads to index 3, so the
// old left side is on top, and {4, 6, 5, 5} reads 5, 4, 6, 5.
int shown(const std::array<int, 4>& s, int k, int r) { return s[((k - r) % 4 + 4) % 4]; }

TEST(ImportFiles, PiecesAreSortedIntoCornersBorderInnerAndHintsFollowThem) {
  for (bool shuffled : {false, true}) {
    SCOPED_TRACE(shuffled ? "shuffled" : "in list order");
    FakePlatform pf;
    pf.files["list.txt"] = k3x3;
    ImportArgs a;
    a.list = "list.txt";
    a.out.dir = "out";
    // Hints name pieces by their place in the list, not by the number they get in the written
    // file, which is why the written piece has to be looked up below.
    a.hints = {"5,2,2,1", "8,2,3,0"};  // the centre turned once; piece 8 as listed
    if (shuffled) a.shuffle = 11;
    ASSERT_EQ(run_import(pf, a), kOk) << pf.errors;
    auto pieces = read_written_pieces(file(pf, "out/qzpieces.txt"));
    ASSERT_EQ(pieces.size(), 9u);
    auto zeros = [](const std::array<int, 4>& s) { return std::count(s.begin(), s.end(), 0); };
    // A 3 x 3 board has four corners with two zeros, four border pieces with one and a centre with
    // none, so the count of zeros at each index shows the order of the groups.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(zeros(pieces[i]), i < 4 ? 2 : i < 8 ? 1 : 0) << i;
    // Piece 1 of the list is a corner and comes first when nothing is shuffled. With a shuffle
    // neither its place nor its turn is fixed, so the check is left out.
    if (!shuffled) {
      EXPECT_EQ(pieces[0], (std::array<int, 4>{0, 1, 3, 0}));
    }
    std::istringstream hints(file(pf, "out/qzhints.txt"));
    int n = 0;
    hints >> n;
    ASSERT_EQ(n, 2);
    // The hinted pieces 5 and 8 as they stand in k3x3, with the rotations asked for. They serve as
    // the reference in both rounds, since what is seen on the board must not depend on the
    // shuffle.
    const std::array<int, 4> listed[2] = {{4, 6, 5, 5}, {5, 1, 0, 2}};
    const int want_rot[2] = {1, 0};
    for (int h = 0; h < 2; ++h) {
      int p, col, row, rot;
      hints >> p >> col >> row >> rot;
      // the written piece turned by the written rotation shows what the
      // listed piece shows turned by the asked rotation
      for (int k = 0; k < 4; ++k) EXPECT_EQ(shown(pieces[p - 1], k, rot), shown(listed[h], k, want_rot[h]));
    }
    EXPECT_NE(file(pf, "out/config-velquor.txt").find("\n3 3    nx ny\n"), std::string::npos);
    EXPECT_NE(file(pf, "out/config-velquor.txt").find("\n5 2    nch nscar\n"), std::string::npos)
        << "hints on a square board: a random corner in every test";
  }
}

// Compares the file as a whole, because the solver reads the values by line and position; the
// names after them are part of the text but follow the values.
TEST(ImportFiles, ConfigurationHasTenLinesTheSolverReads) {
  FakePlatform pf;
  pf.files["l.txt"] = k3x3;
  ImportArgs a;
  a.list = "l.txt";
  a.out.settings = {"maxmoves=2.5e5", "limref=7", "title=my puzzle"};
  ASSERT_EQ(run_import(pf, a), kOk) << pf.errors;
  EXPECT_EQ(file(pf, "config-velquor.txt"),
            "'my puzzle'\n"
            "1 0 2    ipuz ncalc ntol\n"
            "3 3    nx ny\n"
            "1.0 2.5e5 1    cpumax maxmoves iverb\n"
            "0.5 0.1    pperm damp\n"
            "1 2    nch nscar\n"
            "0 0.0    nlev2 xlev2\n"
            "0 0.0    nlev3 xlev3\n"
            "7    limref\n"
            "3 2    ncou nbi\n");
  // Without hints the file still exists and holds the count 0.
  EXPECT_EQ(file(pf, "qzhints.txt"), "0\n");
}

// Generates a board of each size and compares four configuration lines with the defaults for its
// number of pieces. The sizes 8x8, 9x9 and 12x12 lie at the limits of 64 and 144 pieces.
TEST(ImportFiles, DefaultsFollowTheSizeClass) {
  struct Case {
    const char* size;
    const char* line2;   // ipuz ncalc ntol
    const char* line4;   // cpumax maxmoves iverb
    const char* line9;   // limref
    const char* line10;  // ncou nbi
  };
  // The limref values are rounded to the nearest integer: 0.8 * 64 = 51.2 gives 51, 0.8 * 81 =
  // 64.8 gives 65, 0.8 * 144 = 115.2 gives 115, and 0.7 * 256 = 179.2 gives 179.
  const Case cases[] = {
      {"8x8", "1 0 2", "1.0 1e6 1", "51", "3 2"},      // up to 64 pieces: limref 80 %
      {"9x9", "1 0 2", "1.0 1e7 0", "65", "6 4"},      // 65..144 pieces: limref 80 %
      {"12x12", "1 0 2", "1.0 1e7 0", "115", "6 4"},
      {"16x16", "1 0 0", "1.0 1e6 0", "179", "3 2"},   // more: limref 70 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    FakePlatform pf;
    GenerateArgs g;
    g.size = c.size;
    g.border_colours = 3;
    g.inner_colours = 5;
    ASSERT_EQ(run_generate(pf, g), kOk) << pf.errors;
    std::istringstream in(pf.written["config-velquor.txt"]);
    std::vector<std::string> lines;
    // Cuts each line at the first four blanks, which stand between the values and their names, so
    // only the values are compared. A line without them, such as the title, is kept whole.
    for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find("    ")));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], c.line2);
    EXPECT_EQ(lines[3], c.line4);
    EXPECT_EQ(lines[8], c.line9);
    EXPECT_EQ(lines[9], c.line10);
  }
}

// Also a file that exists but cannot be read.
TEST(ImportFiles, ExistingFilesAreKeptUnlessForced) {
  // An unreadable file must count as existing too; taking a failed read for a missing file would
  // let import replace it without --force.
  for (const bool readable : {true, false}) {
    FakePlatform pf;
    pf.files["l.txt"] = k3x3;
    if (readable)
      pf.files["d/order.txt"] = "mine";
    else
      pf.unreadable["d/order.txt"] = EACCES;
    ImportArgs a;
    a.list = "l.txt";
    a.out.dir = "d";
    // Only order.txt is in the way, yet the whole import is refused: the check comes before the
    // first write, so a refusal cannot leave a mixed set of old and new files.
    EXPECT_EQ(run_import(pf, a), kBadInput);
    EXPECT_EQ(pf.errors, "velquor import: d/order.txt: the file exists; use --force to replace it\n");
    EXPECT_TRUE(pf.written.empty()) << "nothing written before the check";
    a.out.force = true;
    EXPECT_EQ(run_import(pf, a), kOk);
    // The four are the configuration, pieces, hints and order files.
    EXPECT_EQ(pf.written.size(), 4u);
  }
}

// One change to otherwise valid arguments, with the status and message it must give. The lambdas
// capture nothing, so they convert to a plain function pointer.
struct UsageCase {
  const char* name;
  void (*change)(ImportArgs&);
  int status;
  const char* message;
};

TEST(ImportErrors, OptionValuesAreChecked) {
  // A value that is malformed or out of its range gives kUsage; a hint that is well formed but
  // does not fit the list or board gives kBadInput. Piece 5 is the centre with top figure 4, so at
  // (2,1) no 0 faces the edge. Piece 1 is 0 1 3 0; turned once it has its zeros on top and right,
  // but at (1,1) they belong on top and left.
  const UsageCase cases[] = {
      {"size syntax", [](ImportArgs& a) { a.size = "3by3"; }, kUsage, "--size 3by3: expected WxH"},
      {"size range", [](ImportArgs& a) { a.size = "17x3"; }, kUsage, "columns and rows must be 2..16"},
      {"hint syntax", [](ImportArgs& a) { a.hints = {"5,2,2"}; }, kUsage, "--hint 5,2,2: expected PIECE,COL,ROW,ROT"},
      {"hint rotation", [](ImportArgs& a) { a.hints = {"5,2,2,4"}; }, kUsage, "the rotation must be 0..3"},
      {"hint piece", [](ImportArgs& a) { a.hints = {"10,2,2,0"}; }, kBadInput, "the list has pieces 1..9"},
      {"hint cell", [](ImportArgs& a) { a.hints = {"5,4,2,0"}; }, kBadInput, "outside the 3 x 3 board"},
      {"hint kind", [](ImportArgs& a) { a.hints = {"5,2,1,0"}; }, kBadInput,
       "piece 5 (l.txt:5) turned so, its top side towards the edge is not 0"},
      {"hint turned wrong", [](ImportArgs& a) { a.hints = {"1,1,1,1"}; }, kBadInput,
       "turned so, it shows the border figure on its right side"},
      {"piece twice as a hint", [](ImportArgs& a) { a.hints = {"5,2,2,0", "5,2,2,1"}; }, kBadInput,
       "the piece is a hint already"},
      {"order", [](ImportArgs& a) { a.out.order = "zigzag"; }, kUsage,
       "--order zigzag: expected rows, spiral or border-first"},
      {"set syntax", [](ImportArgs& a) { a.out.settings = {"maxmoves"}; }, kUsage, "expected name=value"},
      {"set unknown", [](ImportArgs& a) { a.out.settings = {"speed=2"}; }, kUsage, "unknown item \"speed\""},
      {"set size", [](ImportArgs& a) { a.out.settings = {"nx=4"}; }, kUsage, "the board size comes from"},
      {"set integer", [](ImportArgs& a) { a.out.settings = {"limref=1.5"}; }, kUsage, "limref must be an integer"},
      {"set number", [](ImportArgs& a) { a.out.settings = {"damp=fast"}; }, kUsage, "damp must be a number"},
      {"nothing at (1,1)", [](ImportArgs& a) { a.out.settings = {"nch=0"}; }, kUsage, "leaves (1, 1) empty"},
      {"corner on a hint", [](ImportArgs& a) { a.hints = {"1,1,1,0"}; a.out.settings = {"nch=5"}; }, kUsage,
       "puts a corner on the hint at (1, 1)"},
      {"missing list", [](ImportArgs& a) { a.list = "none.txt"; }, kBadInput, "none.txt: cannot open the file"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform pf;
    pf.files["l.txt"] = k3x3;
    ImportArgs a;
    a.list = "l.txt";
    c.change(a);
    EXPECT_EQ(run_import(pf, a), c.status);
    EXPECT_NE(pf.errors.find(c.message), std::string::npos) << pf.errors;
    // Holds for each case, also for those that fail only after the list has been read: a refused
    // import writes nothing.
    EXPECT_TRUE(pf.written.empty());
  }
}

// --- order lists -------------------------------------------------------------

TEST(OrderLists, RowOrderIsTheOneOfTheBundledExamples) {
  // The path leaves the test data directory to compare with files that ship as examples, so a
  // change of the row order shows up against them.
  EXPECT_EQ(order_text(order_steps(5, 5, OrderKind::kRows)), testing::read_data("../../examples/small/order.txt"));
  EXPECT_EQ(order_text(order_steps(16, 16, OrderKind::kRows)), testing::read_data("../../bench/data/b16/order.txt"));
}

// Replays each order list on an empty board with only (1,1) filled. The first pass checks that a
// step refers to filled cells and fills one new cell, the second that it names all the filled
// neighbours.
TEST(OrderLists, EveryCellIsReachedOnceFromCellsFilledBefore) {
  for (OrderKind kind : {OrderKind::kRows, OrderKind::kSpiral, OrderKind::kBorderFirst})
    for (auto [w, h] : {std::pair{2, 2}, std::pair{3, 5}, std::pair{7, 7}, std::pair{12, 6}, std::pair{16, 16}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + ": " + std::to_string(w) + "x" + std::to_string(h));
      std::vector<OrderStep> steps = order_steps(w, h, kind);
      // The cell (1,1) is filled before the list starts and has no step, so a 7 x 7 board has 48
      // steps.
      ASSERT_EQ(static_cast<int>(steps.size()), w * h - 1);
      std::set<std::array<int, 2>> filled = {{1, 1}};
      int border_done = 0;
      for (const OrderStep& s : steps) {
        ASSERT_GE(s.size(), 1u);
        ASSERT_LE(s.size(), 4u);
        // The first reference sets the cell of the step, and the others must face the same one.
        // The size check above has to come first, since an empty step has no s[0].
        const std::array<int, 2> cell = target_of(s[0]);
        for (const OrderRef& r : s) {
          EXPECT_TRUE(filled.count({r.col, r.row})) << "reference filled before";
          EXPECT_EQ(target_of(r), cell) << "all references face the same cell";
        }
        ASSERT_GE(cell[0], 1);
        ASSERT_LE(cell[0], w);
        ASSERT_GE(cell[1], 1);
        ASSERT_LE(cell[1], h);
        EXPECT_TRUE(filled.insert(cell).second) << "each cell once";
        const bool on_border = cell[0] == 1 || cell[0] == w || cell[1] == 1 || cell[1] == h;
        if (kind == OrderKind::kBorderFirst && on_border) {
          // The cells filled so far, less (1,1), must equal the border cells counted so far. One
          // inner cell placed too early makes the right side larger for the next border cell, and
          // the check fails there.
          EXPECT_EQ(++border_done, static_cast<int>(filled.size()) - 1) << "border cells come first";
        }
      }
      // each step lists every neighbour filled before it
      std::set<std::array<int, 2>> before = {{1, 1}};
      for (const OrderStep& s : steps) {
        const std::array<int, 2> c = target_of(s[0]);
        size_t n = 0;
        // Neighbours outside the board need no test of their own: they are not in the set and
        // count 0.
        for (auto d : {std::array<int, 2>{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) n += before.count({c[0] + d[0], c[1] + d[1]});
        EXPECT_EQ(s.size(), n);
        before.insert(c);
      }
    }
}

// On a 4 x 3 board the ring takes nine steps after (1,1), and the two inner cells (2,2) and (3,2)
// end the list.
TEST(OrderLists, SpiralGoesClockwiseAlongTheBorderFirst) {
  std::vector<OrderStep> s = order_steps(4, 3, OrderKind::kSpiral);
  std::vector<std::array<int, 2>> cells;
  for (const OrderStep& st : s) cells.push_back(target_of(st[0]));
  const std::vector<std::array<int, 2>> want = {{2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3},
                                               {2, 3}, {1, 3}, {1, 2}, {2, 2}, {3, 2}};
  EXPECT_EQ(cells, want);
  // (1, 2) closes the ring: reached from (1, 3) below it, then from (1, 1)
  EXPECT_EQ(s[8].size(), 2u);
  EXPECT_EQ(s[8][0].row, 3);
  // Sides count from 1 at the top, clockwise: the cell below shows its top side 1 to (1,2), and
  // the cell above shows its bottom side 3.
  EXPECT_EQ(s[8][0].side, 1);
  EXPECT_EQ(s[8][1].row, 1);
  EXPECT_EQ(s[8][1].side, 3);
}

// --- generate ----------------------------------------------------------------

GenerateArgs gen_args(const std::string& size, unsigned long seed, int hints = 0) {
  // Common base for the generator tests: 3 border and 4 inner colours, output in directory g.
  // Tests that need other colours change the result before they run it.
  GenerateArgs g;
  g.size = size;
  g.border_colours = 3;
  g.inner_colours = 4;
  g.seed = seed;
  g.hints = hints;
  g.out.dir = "g";
  return g;
}

TEST(Generate, TheSameSeedGivesTheSamePuzzle) {
  FakePlatform a, b, c;
  ASSERT_EQ(run_generate(a, gen_args("6x5", 42, 2)), kOk) << a.errors;
  ASSERT_EQ(run_generate(b, gen_args("6x5", 42, 2)), kOk);
  ASSERT_EQ(run_generate(c, gen_args("6x5", 43, 2)), kOk);
  EXPECT_EQ(a.written, b.written);
  // Without this a generator that ignored its seed would pass the comparison before it.
  EXPECT_NE(a.written["g/qzpieces.txt"], c.written["g/qzpieces.txt"]);
  // a fixed seed gives a fixed puzzle on every machine
  EXPECT_EQ(a.written["g/qzpieces.txt"].substr(0, 16), "1 2 0 0\n0 0 1 3\n");
}

// Every requested figure appears where its group has enough joints (the
// border group: the 2(W+H)-4 sides between two border pieces; the inner
// group: all other shared sides), also when the draw alone would leave
// some out (28 figures on the 60 border joints of a 16 x 16 board).
TEST(Generate, EveryRequestedFigureAppearsWhenThereAreEnoughJoints) {
  struct Case {
    const char* size;
    int w, h, border, inner;
  };
  // The 3x3 and 2x2 cases ask for more figures than there are joints. On 3 x 3 there are 8 border
  // joints for 20 figures and 4 inner ones for 9; on 2 x 2 there are no inner joints, so no inner
  // figure may appear.
  const Case cases[] = {
      {"16x16", 16, 16, 28, 1}, {"16x16", 16, 16, 5, 17}, {"3x3", 3, 3, 20, 9}, {"2x2", 2, 2, 3, 2}, {"9x4", 9, 4, 22, 7},
  };
  for (const Case& c : cases)
    for (unsigned long seed : {1UL, 2UL, 3UL}) {
      SCOPED_TRACE(std::string(c.size) + " seed " + std::to_string(seed));
      FakePlatform pf;
      GenerateArgs g = gen_args(c.size, seed);
      g.border_colours = c.border;
      g.inner_colours = c.inner;
      ASSERT_EQ(run_generate(pf, g), kOk) << pf.errors;
      // Border figures are numbered from 1 up to the number of border colours and inner figures
      // after them, so comparing with c.border tells the groups apart.
      std::set<int> border, inner;
      for (const auto& piece : read_written_pieces(pf.written["g/qzpieces.txt"]))
        for (int f : piece)
          if (f != 0) (f <= c.border ? border : inner).insert(f);
      const int border_joints = 2 * (c.w + c.h) - 4;
      // A board has 2WH - W - H shared sides in all. For 16 x 16 that is 480, of which 60 lie
      // along the border and 420 remain.
      const int inner_joints = 2 * c.w * c.h - c.w - c.h - border_joints;
      EXPECT_EQ(static_cast<int>(border.size()), std::min(c.border, border_joints));
      EXPECT_EQ(static_cast<int>(inner.size()), std::min(c.inner, inner_joints));
      std::string err;
      auto sol = parse_board_file(pf.written["g/solution.txt"], err);
      ASSERT_TRUE(sol) << err;
      EXPECT_EQ(sol->matched, sol->total);
    }
}

// Puts the written pieces on the board as the solution file says and checks edges, joints and
// numbering directly from the figures, without relying on the matched count alone.
TEST(Generate, SolutionFileSolvesThePiecesAndHintsAgreeWithIt) {
  FakePlatform pf;
  ASSERT_EQ(run_generate(pf, gen_args("7x4", 5, 3)), kOk) << pf.errors;
  auto pieces = read_written_pieces(pf.written["g/qzpieces.txt"]);
  ASSERT_EQ(pieces.size(), 28u);
  std::string err;
  auto sol = parse_board_file(pf.written["g/solution.txt"], err);
  ASSERT_TRUE(sol) << err;
  // Shared sides of a 7 x 4 board: 56 - 11 = 45.
  EXPECT_EQ(sol->matched, 2 * 28 - 7 - 4);
  EXPECT_EQ(sol->matched, sol->total);
  std::set<int> used;
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 7; ++x) {
      const BoardCell& c = sol->at(x, y);
      ASSERT_GE(c.piece, 1);
      EXPECT_TRUE(used.insert(c.piece).second);
      // Piece numbers start at 1 and the vector at 0. The piece check above comes first because an
      // empty cell would index before the start.
      auto side = [&](int cx, int cy, int k) { return shown(pieces[sol->at(cx, cy).piece - 1], k, sol->at(cx, cy).rotation); };
      // The comparison works both ways: a side is 0 exactly when it lies on the edge, so a 0
      // inside the board fails as well as a figure on the rim.
      EXPECT_EQ(side(x, y, 0) == 0, y == 1);
      EXPECT_EQ(side(x, y, 3) == 0, x == 1);
      EXPECT_EQ(side(x, y, 1) == 0, x == 7);
      EXPECT_EQ(side(x, y, 2) == 0, y == 4);
      if (x < 7) {
        EXPECT_EQ(side(x, y, 1), side(x + 1, y, 3));
      }
      if (y < 4) {
        EXPECT_EQ(side(x, y, 2), side(x, y + 1, 0));
      }
      const bool corner = (x == 1 || x == 7) && (y == 1 || y == 4);
      const bool border = x == 1 || x == 7 || y == 1 || y == 4;
      EXPECT_EQ(c.piece <= 4, corner);
      // Together with the line before, this fixes the numbering: corners 1..4, border pieces 5..18
      // (2 * 11 - 4 = 18), inner pieces 19..28.
      EXPECT_EQ(c.piece <= 2 * (7 + 4) - 4, border);
    }
  std::istringstream hints(pf.written["g/qzhints.txt"]);
  int n, p, col, row, rot;
  hints >> n;
  ASSERT_EQ(n, 3);
  // A hint must repeat the solution's own piece and rotation for its cell; otherwise the puzzle
  // could not be solved in the way the solution file shows.
  while (hints >> p >> col >> row >> rot) {
    EXPECT_EQ(sol->at(col, row).piece, p);
    EXPECT_EQ(sol->at(col, row).rotation, rot);
  }
  EXPECT_NE(pf.written["g/config-velquor.txt"].find("\n5 2    nch nscar\n"), std::string::npos)
      << "not square: a random corner in every test";
}

// import and generate end with the runs to start next: the exact search
// on boards of up to about 10 x 10, the solver on every core with its best
// board kept; a directory is named as a shell takes it.
TEST(NextRuns, TheRunsSuggestedFollowTheBoardAndTheDirectory) {
  struct Case {
    std::string dir;
    int w, h;
    std::vector<std::string> commands;
  };
  // The 10 x 10 and 11 x 10 boards lie on either side of the limit for the exact search. A blank
  // or an apostrophe in the directory needs quoting, and the quotes enclose the whole path of
  // best.txt, not only the directory part.
  const Case cases[] = {
      {".", 7, 7, {"  velquor exact --time-limit 60", "  velquor -j 0 --time-limit 600 --best best.txt"}},
      {"em7", 10, 10, {"  velquor exact -d em7 --time-limit 60", "  velquor -d em7 -j 0 --time-limit 600 --best em7/best.txt"}},
      {"my em7", 5, 4,
       {"  velquor exact -d 'my em7' --time-limit 60", "  velquor -d 'my em7' -j 0 --time-limit 600 --best 'my em7/best.txt'"}},
      {"it's", 3, 3, {"  velquor exact -d 'it'\\''s' --time-limit 60", "  velquor -d 'it'\\''s' -j 0 --time-limit 600 --best 'it'\\''s/best.txt'"}},
      {"b16", 11, 10, {"  velquor -d b16 -j 0 --time-limit 600 --best b16/best.txt"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = next_runs(c.dir, c.w, c.h);
    // After the heading each command is followed by one further line, so command i stands at 1 + 2
    // * i. Two commands make five lines, one makes three.
    ASSERT_EQ(lines.size(), 1 + 2 * c.commands.size()) << c.dir;
    EXPECT_EQ(lines[0], "run next:");
    for (size_t i = 0; i < c.commands.size(); ++i) EXPECT_EQ(lines[1 + 2 * i], c.commands[i]);
  }
  FakePlatform pf;
  ASSERT_EQ(run_generate(pf, gen_args("5x5", 1)), kOk) << pf.errors;
  EXPECT_NE(pf.console.find("\nrun next:\n  velquor exact -d g --time-limit 60\n"), std::string::npos) << pf.console;
}

TEST(Generate, OptionValuesAreChecked) {
  // The base has 3 border colours, so 27 inner ones make 30, one above the 29 that can be held.
  // The hint limits of 9 and 1 equal the inner cells of a 5 x 5 and a 3 x 3 board; on 16 x 16 the
  // limit is 11, far below its inner cells.
  const std::pair<void (*)(GenerateArgs&), const char*> cases[] = {
      {[](GenerateArgs& g) { g.size = ""; }, "--size WxH is required"},
      {[](GenerateArgs& g) { g.size = "1x5"; }, "columns and rows must be 2..16"},
      {[](GenerateArgs& g) { g.border_colours = 0; }, "must be at least 1"},
      {[](GenerateArgs& g) { g.inner_colours = 27; }, "must be at most 29"},
      {[](GenerateArgs& g) { g.size = "16x16"; g.hints = 12; }, "--hints must be 0..11"},
      {[](GenerateArgs& g) { g.hints = 10; }, "--hints must be 0..9"},
      {[](GenerateArgs& g) { g.size = "3x3"; g.hints = 2; }, "--hints must be 0..1"},
  };
  for (const auto& [change, message] : cases) {
    FakePlatform pf;
    GenerateArgs g = gen_args("5x5", 1);
    change(g);
    EXPECT_EQ(run_generate(pf, g), kUsage);
    EXPECT_NE(pf.errors.find(message), std::string::npos) << pf.errors;
  }
}

// A generated puzzle, its piece file imported again as a list, solved by a
// whole run of the solver in memory; the final list is checked on its own
// and by `velquor check`, and drawn by `velquor view`; the hidden solution
// of the generator passes `velquor check` as a board file.
TEST(ImportAndSolve, GeneratedPuzzleImportedAndSolved) {
  FakePlatform gen;
  ASSERT_EQ(run_generate(gen, gen_args("5x5", 3)), kOk) << gen.errors;
  FakePlatform imp;
  imp.files["list.txt"] = gen.written["g/qzpieces.txt"];
  ImportArgs a;
  a.list = "list.txt";
  // Shuffling keeps the pieces from standing in the order in which the generator wrote them.
  a.shuffle = 9;
  ASSERT_EQ(run_import(imp, a), kOk) << imp.errors;

  FakePlatform run;
  // What import wrote becomes the input of the next run; output is collected in written, and input
  // is read from files.
  for (const auto& [name, text] : imp.written) run.files[name] = text;
  // The time of day seeds the search, so a fixed time makes the run repeatable. Another time, or a
  // change to the order of random draws, can lead to a run that takes a different course.
  run.now.hour = 10;
  run.now.minute = 17;
  ASSERT_EQ(run_program(run), 0) << run.errors;
  ASSERT_NE(run.console.find("CONGRATULATION"), std::string::npos);

  std::vector<std::vector<int>> table = testing::final_table(run.listing(), 5, 5);
  ASSERT_EQ(table.size(), 5u);
  auto pieces = read_written_pieces(run.files["qzpieces.txt"]);
  // The final table gives labels without rotations, so the rotations start at 0 and the checker
  // gets only the unturned pieces with their places.
  testing::FinalListSolver ck{5, 5, {}, {}};
  std::set<int> seen;
  for (const auto& row : table) {
    std::vector<testing::CheckedPiece> cells;
    for (int label : row) {
      ASSERT_TRUE(label >= 1 && label <= 25);
      // With 25 cells, labels within 1..25 and none twice, each piece is on the board exactly
      // once.
      EXPECT_TRUE(seen.insert(label).second);
      testing::CheckedPiece c;
      for (int k = 0; k < 4; ++k) c.side[k] = pieces[label - 1][k];
      cells.push_back(c);
    }
    ck.cells.push_back(cells);
    ck.rot.push_back(std::vector<int>(5, 0));
  }
  EXPECT_TRUE(ck.solve(0)) << "the final list is a solution";

  // Check and view read the listing as a file, so the captured text is stored under the name they
  // look for.
  run.files["kerbolta.imp"] = run.listing();
  // Cleared so that the search for the score below sees only what check prints, not the solver's
  // own output.
  run.console.clear();
  EXPECT_EQ(run_check(run, CheckOptions{}), 0) << run.console << run.errors;
  // A 5 x 5 board has 2 * 25 - 10 = 40 shared sides.
  EXPECT_NE(run.console.find("40 / 40"), std::string::npos) << run.console;
  ViewOptions view;
  view.output = "board.svg";
  EXPECT_EQ(run_view(run, view), 0) << run.errors;
  EXPECT_NE(run.written["board.svg"].find("<svg"), std::string::npos);

  // The generator's files carry the prefix g/, so the directory and the board file are both named
  // with it here.
  for (const auto& [name, text] : gen.written) gen.files[name] = text;
  CheckOptions hidden;
  hidden.dir = "g";
  hidden.board_file = "g/solution.txt";
  EXPECT_EQ(run_check(gen, hidden), 0) << gen.console << gen.errors;
}

}  // namespace
}  // namespace vq::tools
