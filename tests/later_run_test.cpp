// Whole runs through the later phases, compared with reviewed listings, and
// an independent check of a solved run's final list of positions.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "run/driver.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

using testing::expect_matches_file;
using testing::FakePlatform;
using testing::load_puzzle;
using testing::read_data;

void fixed_clock(FakePlatform& pf) {
  pf.now = LocalTime{2026, 12, 18, 10, 20, 30};
  pf.cpu = 1.0;
  pf.cpu_step = 0.25;
}

// ---- independent check of a final list ----

struct Piece {
  int side[4];  // top, right, bottom, left as in the piece file
};

// Pieces by label, read from the piece file in either layout.
std::map<int, Piece> read_pieces(const std::string& dir, int ipuz, int npuz) {
  std::istringstream in(read_data(dir + "/qzpieces.txt"));
  std::map<int, Piece> m;
  for (int n = 1; n <= npuz; ++n) {
    int label = n;
    if (ipuz != 1) in >> label;
    Piece p;
    for (int& s : p.side) in >> s;
    m[label] = p;
  }
  return m;
}

// The table of labels that follows the last "FINAL LIST OF POSITIONS :".
std::vector<std::vector<int>> final_table(const std::string& listing, int nx, int ny) {
  std::vector<std::vector<int>> t;
  size_t at = listing.rfind("FINAL LIST OF POSITIONS :");
  if (at == std::string::npos) return t;
  at = listing.find("Table with all pieces :", at);
  if (at == std::string::npos) return t;
  std::istringstream in(listing.substr(at));
  std::string line;
  std::getline(in, line);  // the table line
  while (static_cast<int>(t.size()) < ny && std::getline(in, line)) {
    std::istringstream ls(line);
    int y;
    if (line.size() < 6 || !(ls >> y) || line.find("  ") != 0) continue;
    if (y != static_cast<int>(t.size()) + 1) continue;
    std::vector<int> row;
    int v;
    while (ls >> v) row.push_back(v);
    if (static_cast<int>(row.size()) == nx) t.push_back(row);
  }
  return t;
}

// Finds rotations for every cell such that all shared sides match and all
// outer sides show 0 (backtracking in row order).
struct Checker {
  int nx, ny;
  std::vector<std::vector<Piece>> cells;  // [y][x]
  std::vector<std::vector<int>> rot;

  int shown(int x, int y, int k) const {  // board side k (0 top .. 3 left)
    return cells[y][x].side[(k - rot[y][x] + 4) % 4];
  }
  bool fits(int x, int y) const {
    if (y == 0 && shown(x, y, 0) != 0) return false;
    if (y == ny - 1 && shown(x, y, 2) != 0) return false;
    if (x == 0 && shown(x, y, 3) != 0) return false;
    if (x == nx - 1 && shown(x, y, 1) != 0) return false;
    if (y > 0 && shown(x, y, 0) != shown(x, y - 1, 2)) return false;
    if (x > 0 && shown(x, y, 3) != shown(x - 1, y, 1)) return false;
    return true;
  }
  bool solve(int i) {
    if (i == nx * ny) return true;
    int x = i % nx, y = i / nx;
    for (int r = 0; r < 4; ++r) {
      rot[y][x] = r;
      if (fits(x, y) && solve(i + 1)) return true;
    }
    return false;
  }
};

// "" when the final list in the listing is a solution of the puzzle in
// tests/data/<dir>, otherwise the fault.
std::string final_list_fault(const std::string& listing, const std::string& dir, int ipuz, int nx, int ny) {
  std::map<int, Piece> pieces = read_pieces(dir, ipuz, nx * ny);
  std::vector<std::vector<int>> t = final_table(listing, nx, ny);
  if (static_cast<int>(t.size()) != ny) return "no final list found";
  std::set<int> seen;
  Checker ck{nx, ny, {}, {}};
  for (const auto& row : t) {
    std::vector<Piece> cr;
    for (int label : row) {
      if (!pieces.count(label)) return "unknown label " + std::to_string(label);
      if (!seen.insert(label).second) return "label twice: " + std::to_string(label);
      cr.push_back(pieces[label]);
    }
    ck.cells.push_back(cr);
    ck.rot.push_back(std::vector<int>(nx, 0));
  }
  if (static_cast<int>(seen.size()) != nx * ny) return "pieces missing";
  if (!ck.solve(0)) return "no rotations make the final list a solution";
  return "";
}

// The checker itself refuses wrong lists.
TEST(FinalListChecker, RefusesListsThatAreNoSolution) {
  const std::string head =
      " FINAL LIST OF POSITIONS :\n"
      "  Table with all pieces :\n"
      "\n"
      "         1   2   3   4\n"
      "\n";
  // the hidden solution of tests/data/direct_solved, by labels
  const std::string rows_ok =
      "   1   101 110 107 104\n   2   108 113 116 112\n   3   111 115 114 106\n   4   102 105 109 103\n";
  const std::string swapped =
      "   1   101 110 107 104\n   2   108 116 113 112\n   3   111 115 114 106\n   4   102 105 109 103\n";
  const std::string twice =
      "   1   101 110 107 104\n   2   108 113 113 112\n   3   111 115 114 106\n   4   102 105 109 103\n";
  EXPECT_EQ(final_list_fault(head + rows_ok, "direct_solved", 2, 4, 4), "");
  EXPECT_NE(final_list_fault(head + swapped, "direct_solved", 2, 4, 4), "");
  EXPECT_EQ(final_list_fault(head + twice, "direct_solved", 2, 4, 4), "label twice: 113");
  EXPECT_EQ(final_list_fault(head, "direct_solved", 2, 4, 4), "no final list found");
}

// ncalc = 1: completion of the empty board, kicks, solved in the first test.
TEST(LaterRun, DirectPathSolved) {
  FakePlatform pf;
  fixed_clock(pf);
  load_puzzle(pf, "direct_solved");
  EXPECT_EQ(run_program(pf), 0);
  EXPECT_EQ(pf.console_reads, 1);
  expect_matches_file(pf.listing(), "direct_solved/expected_listing.txt");
  expect_matches_file(pf.console, "direct_solved/expected_console.txt");
  EXPECT_EQ(final_list_fault(pf.listing(), "direct_solved", 2, 4, 4), "");
  // the same clock gives the same run
  FakePlatform again;
  fixed_clock(again);
  load_puzzle(again, "direct_solved");
  run_program(again);
  EXPECT_EQ(again.listing(), pf.listing());
}

// ncalc = 2 with 12 moves per test: kicks of 1 or 2 moves cannot solve it;
// every test ends with "Next attempt" until the budget check of test 10.
TEST(LaterRun, KicksThenNextAttemptUntilTheBudget) {
  FakePlatform pf;
  fixed_clock(pf);
  load_puzzle(pf, "kicks_next");
  EXPECT_EQ(run_program(pf), 0);
  EXPECT_EQ(pf.console_reads, 0);
  expect_matches_file(pf.listing(), "kicks_next/expected_listing.txt");
  expect_matches_file(pf.console, "kicks_next/expected_console.txt");
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

// The bundled example is solved by the program itself, whatever the time
// of day that seeds it.
TEST(BundledExample, SolvedAtAnyTimeOfDay) {
  for (int hour : {0, 9, 13, 23}) {
    FakePlatform pf;
    pf.now = LocalTime{2026, 1, 2, hour, 17 + hour, 41 - hour};
    pf.cpu_step = 0.001;
    load_puzzle(pf, "../../examples/small");
    EXPECT_EQ(run_program(pf), 0);
    EXPECT_EQ(pf.console_reads, 1) << hour;
    EXPECT_NE(pf.listing().find("     CONGRATULATION !"), std::string::npos) << hour;
    EXPECT_EQ(final_list_fault(pf.listing(), "../../examples/small", 1, 5, 5), "") << hour;
  }
}

}  // namespace
}  // namespace vq
