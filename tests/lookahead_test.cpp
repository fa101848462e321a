// The look-ahead on an empty neighbour of a piece on trial: dead and scarce
// flags from the pieces still available.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "search/constraints.h"
#include "search/lookahead.h"
#include "support/search_fixture.h"

namespace vq {
namespace {

using testing::SearchFixture;
using Piece = std::array<int, 4>;

// 5 x 5 pieces: corners, border pieces 5..16 and inner pieces 17..25 as
// given; unnamed pieces show only figure 3 (inner) or 0/1 (others).
std::vector<Piece> pieces(std::vector<std::pair<int, Piece>> named) {
  std::vector<Piece> p(25, Piece{3, 3, 3, 3});
  for (int i = 0; i < 4; ++i) p[i] = {0, 1, 1, 0};
  for (int i = 4; i < 16; ++i) p[i] = {0, 1, 1, 1};
  for (const auto& [n, piece] : named) p[n - 1] = piece;
  return p;
}

// The cell of the trial piece (already placed and out of the classes), with
// (x, y) across side `side` as its empty neighbour 1.
CellToFill neighbour(int x, int y, int side) {
  CellToFill cell;
  cell.nempty = 1;
  cell.ixe[1] = x;
  cell.iye[1] = y;
  cell.ise[1] = side;
  return cell;
}

NeighbourVerdict expected(int dead, int scarce) {
  return dead != 0 ? kDeadNeighbour : (scarce != 0 ? kScarceNeighbour : kLiveNeighbour);
}

// The verdict on neighbour 1 of the piece on trial in the last slot, by
// the plain look-ahead; the pass's form (needs collected once, the trial's
// figure added) must give the same.
NeighbourVerdict verdict(SearchFixture& f, CellToFill cell) {
  const Board& b = f.st.work;
  const int slot = b.npl;
  cell.ix = b.ixs[slot];
  cell.iy = b.iys[slot];
  const NeighbourVerdict plain = look_ahead(f.st, cell, slot, 1);
  NeighbourNeeds need;
  neighbour_needs(f.st, cell, 1, need);
  EXPECT_EQ(look_ahead(f.st, need, b.nz[slot][cell.ise[1]]), plain);
  return plain;
}

TEST(LookAhead, InnerNeighbourKnownOnlyByThePieceOnTrial) {
  // Piece 17 on trial at (3,3) shows 20 on top; cell (3,2) above has no
  // other known side, so every available piece showing 20 fits.
  struct Case {
    int others_with_20, nscar, dead, scarce;
  };
  const Case cases[] = {{0, 1, 1, 0}, {1, 1, 0, 1}, {2, 1, 0, 0}, {2, 2, 0, 1}, {1, 0, 0, 0},
                        {2, INT32_MAX, 0, 1}, {2, INT32_MIN, 0, 0}, {0, INT32_MIN, 1, 0}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, Piece>> named{{17, {20, 3, 3, 3}}};
    for (int k = 0; k < c.others_with_20; ++k) named.push_back({18 + k, {3, 20, 4, 4}});
    SearchFixture f(5, 5, pieces(named));
    f.st.cfg.nscar = c.nscar;
    f.put(17, 3, 3, 0);
    const CellToFill cell = neighbour(3, 2, 1);
    EXPECT_EQ(verdict(f, cell), expected(c.dead, c.scarce)) << c.others_with_20 << " " << c.nscar;
  }
}

TEST(LookAhead, CornerNeighbourCountsCornersThatFitAllThreeSides) {
  // Border piece 5 on trial at (2,1) shows 1 on its left. Corner (1,1) needs
  // 0 on top and left and 1 on its right: corners 1 and 2 fit (rotations 0
  // and 1), corners 3 and 4 do not.
  auto named = std::vector<std::pair<int, Piece>>{
      {1, {0, 1, 2, 0}}, {2, {1, 2, 0, 0}}, {3, {0, 2, 1, 0}}, {4, {0, 2, 2, 0}}};
  struct Case {
    int nscar;
    bool corners_taken;
    int dead, scarce;
  };
  const Case cases[] = {{2, false, 0, 1},         {1, false, 0, 0},         {2, true, 1, 0},
                        {INT32_MAX, false, 0, 1}, {INT32_MIN, false, 0, 0}, {INT32_MAX, true, 1, 0}};
  for (const Case& c : cases) {
    SearchFixture f(5, 5, pieces(named));
    f.st.cfg.nscar = c.nscar;
    if (c.corners_taken) {
      f.put(1, 5, 5, 0);
      f.put(2, 1, 5, 0);
    }
    f.put(5, 2, 1, 0);
    const CellToFill cell = neighbour(1, 1, 4);
    EXPECT_EQ(verdict(f, cell), expected(c.dead, c.scarce)) << c.nscar << c.corners_taken;
  }
}

TEST(LookAhead, PieceFittingInTwoRotationsCountsOnce) {
  // (3,2) above the trial piece (20 facing it) and right of piece 18 at
  // (2,2), which shows 21 towards it: piece 19 fits in rotations 0 and 2.
  SearchFixture f(5, 5, pieces({{17, {20, 3, 3, 3}}, {18, {3, 21, 3, 3}}, {19, {20, 21, 20, 21}}}));
  f.st.cfg.nscar = 1;
  f.put(18, 2, 2, 0);
  f.put(17, 3, 3, 0);
  const CellToFill cell = neighbour(3, 2, 1);
  EXPECT_EQ(verdict(f, cell), kScarceNeighbour);
  // Another neighbour that shows 22 instead: the class of 20 is not empty,
  // but nothing in it fits both sides.
  f.st.work.nz[1][2] = 22;
  EXPECT_EQ(verdict(f, cell), kDeadNeighbour);
}

TEST(LookAhead, NeedsCollectedForOnePieceOnTrialServeTheNextOnRandomBoards) {
  // A pass collects a neighbour's needs with its first piece on trial and
  // asks them again for the next one: on random boards of pieces with
  // figures 0..3 (so some neighbours are dead, some scarce, some not), the
  // needs collected with piece a on the cell give the plain look-ahead's
  // verdict for piece b, for every empty neighbour.
  std::mt19937 rng(20261219);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int verdicts[3] = {0, 0, 0};
  for (int round = 0; round < 400; ++round) {
    std::vector<Piece> p(25);
    for (Piece& piece : p)
      for (int& figure : piece) figure = below(4);
    SearchFixture f(5, 5, p);
    f.st.cfg.nscar = below(4);
    std::vector<int> order(25);
    for (int i = 0; i < 25; ++i) order[i] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    const int placed = 3 + below(14);
    for (int k = 0; k < placed; ++k) {
      const int cell = below(25);
      const int x = cell % 5 + 1, y = cell / 5 + 1;
      if (f.st.work.nboard[x][y] == 0) f.put(order[k], x, y, below(4));
    }
    // a free cell next to a piece, as the pass start picks one
    const int slot = 1 + below(f.st.work.npl);
    const KnownSide known{f.st.work.ixs[slot], f.st.work.iys[slot], 1 + below(4), 0};
    const std::optional<CellToFill> cell = collect_constraints(f.st, known);
    if (!cell || cell->nempty == 0) continue;
    const int a = order[24], b = order[23];  // free pieces: placed ones come from the front
    auto trial = [&](int piece) {
      f.st.irot = below(4);
      place_piece(f.st, piece, cell->ix, cell->iy, f.st.irot);
      remove_from_classes(f.st, piece);
    };
    auto take_back = [&](int piece) {
      f.st.work.npl -= 1;
      f.st.work.nboard[cell->ix][cell->iy] = 0;
      restore_to_classes(f.st, piece);
    };
    trial(a);
    NeighbourNeeds needs[4];
    for (int i = 1; i <= cell->nempty; ++i) neighbour_needs(f.st, *cell, i, needs[i]);
    take_back(a);
    trial(b);
    const int s = f.st.work.npl;
    for (int i = 1; i <= cell->nempty; ++i) {
      const NeighbourVerdict plain = look_ahead(f.st, *cell, s, i);
      EXPECT_EQ(look_ahead(f.st, needs[i], f.st.work.nz[s][cell->ise[i]]), plain) << "round " << round << " " << i;
      ++verdicts[plain];
    }
  }
  // the boards reach every verdict
  EXPECT_GT(verdicts[kDeadNeighbour], 0);
  EXPECT_GT(verdicts[kScarceNeighbour], 0);
  EXPECT_GT(verdicts[kLiveNeighbour], 0);
}

}  // namespace
}  // namespace vq
