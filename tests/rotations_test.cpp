// The search of rotations for a final list: finds the solution of every
// solvable board, and on small boards the best rotations an exhaustive
// search finds.
#include "tools/rotations.h"

#include <gtest/gtest.h>

#include <random>

namespace vq {
namespace {

using tools::best_rotations;
using tools::CellPiece;
using tools::score_board;
using vq::shown;

// A solved board with random figures (0 on the outer sides), each piece
// then turned at random: the board whose rotations are to be found.
std::vector<CellPiece> scrambled_solution(int nx, int ny, int figures, std::mt19937& rng,
                                          std::vector<int>* turns = nullptr) {
  std::uniform_int_distribution<int> fig(1, figures), turn(0, 3);
  std::vector<int> hor((nx + 1) * ny), ver(nx * (ny + 1));  // figures on vertical / horizontal edges
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x <= nx; ++x) hor[y * (nx + 1) + x] = (x == 0 || x == nx) ? 0 : fig(rng);
  for (int y = 0; y <= ny; ++y)
    for (int x = 0; x < nx; ++x) ver[y * nx + x] = (y == 0 || y == ny) ? 0 : fig(rng);
  std::vector<CellPiece> cells;
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) {
      std::array<int, 4> placed = {ver[y * nx + x], hor[y * (nx + 1) + x + 1], ver[(y + 1) * nx + x],
                                   hor[y * (nx + 1) + x]};
      int r = turn(rng);
      if (turns) turns->push_back(r);
      std::array<int, 4> file;  // as the piece file would list it: turned back by r
      for (int k = 0; k < 4; ++k) file[(k - r + 4) % 4] = placed[k];
      cells.push_back(file);
    }
  return cells;
}

TEST(Rotations, FindsTheSolutionOfSolvedBoards) {
  std::mt19937 rng(7);
  const int sizes[][3] = {{2, 2, 1}, {3, 3, 2}, {4, 4, 3}, {8, 8, 4}, {16, 16, 1}, {16, 16, 2}, {16, 16, 3}, {16, 16, 5}, {16, 16, 22}, {5, 11, 2}};
  for (const auto& s : sizes)
    for (int rep = 0; rep < 10; ++rep) {
      std::vector<CellPiece> cells = scrambled_solution(s[0], s[1], s[2], rng);
      tools::RotationSearch r = best_rotations(s[0], s[1], cells);
      EXPECT_EQ(r.score.matched, r.score.total) << s[0] << "x" << s[1] << " figures " << s[2] << " rep " << rep;
      EXPECT_EQ(r.score.border_faults, 0);
      EXPECT_TRUE(r.proven);
    }
}

// Lexicographic value of the rule: fewest border faults, then most matches.
std::pair<int, int> value(const tools::Score& s) { return {-s.border_faults, s.matched}; }

TEST(Rotations, EqualsAnExhaustiveSearchOnSmallBoards) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> fig(0, 3), hole(0, 5);
  for (int rep = 0; rep < 30; ++rep) {
    const int nx = 3, ny = rep % 2 ? 3 : 2;
    std::vector<CellPiece> cells(nx * ny);
    for (auto& c : cells)
      if (hole(rng) > 0) c = std::array<int, 4>{fig(rng), fig(rng), fig(rng), fig(rng)};
    std::pair<int, int> best{-1000, -1};
    std::vector<int> rot(nx * ny, 0);
    for (int code = 0; code < (1 << (2 * nx * ny)); ++code) {
      for (int i = 0; i < nx * ny; ++i) rot[i] = (code >> (2 * i)) & 3;
      best = std::max(best, value(score_board(nx, ny, cells, rot)));
    }
    tools::RotationSearch r = best_rotations(nx, ny, cells);
    EXPECT_EQ(value(r.score), best) << "rep " << rep;
    EXPECT_TRUE(r.proven);
    // The score returned is the score of the rotations returned.
    EXPECT_EQ(value(score_board(nx, ny, cells, r.rotation)), value(r.score));
  }
}

// Solved boards with inner pieces swapped: the search mostly stops at its
// limit on these, and what it keeps must still be at least as good as the rotations
// the pieces had in the solution.
TEST(Rotations, CutShortStillBeatsTheSolutionsRotations) {
  std::mt19937 rng(3);
  const int cases[][2] = {{3, 5}, {5, 20}, {22, 5}, {22, 60}};  // figures, swaps
  for (const auto& c : cases) {
    std::vector<int> turns;
    std::vector<CellPiece> cells = scrambled_solution(16, 16, c[0], rng, &turns);
    std::uniform_int_distribution<int> inner(1, 14);
    for (int k = 0; k < c[1]; ++k) {
      int a = inner(rng) * 16 + inner(rng), b = inner(rng) * 16 + inner(rng);
      std::swap(cells[a], cells[b]);
      std::swap(turns[a], turns[b]);
    }
    tools::RotationSearch r = best_rotations(16, 16, cells, 200000);
    EXPECT_TRUE(r.proven || r.nodes == 200000);
    EXPECT_GE(value(r.score), value(score_board(16, 16, cells, turns))) << c[0] << " figures, " << c[1] << " swaps";
    EXPECT_EQ(value(score_board(16, 16, cells, r.rotation)), value(r.score));
  }
}

TEST(Rotations, FigureShownOnEachSide) {
  const std::array<int, 4> p = {1, 2, 3, 4};  // top, right, bottom, left as listed
  // Rotation 1 turns the listed top to the right: board sides show 4 1 2 3.
  EXPECT_EQ(shown(p, 1, 0), 4);
  EXPECT_EQ(shown(p, 1, 1), 1);
  EXPECT_EQ(shown(p, 3, 0), 2);
  EXPECT_EQ(shown(p, 0, 3), 4);
}

}  // namespace
}  // namespace vq
