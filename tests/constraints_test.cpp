// Locating and classifying the cell to fill: constraint entries and empty
// neighbours in their fixed order, and the cells that are not free.
#include <gtest/gtest.h>

#include "search/constraints.h"
#include "support/search_fixture.h"

namespace vq {
namespace {

using testing::SearchFixture;

// An 8 x 8 board whose pieces only matter through the slot rows written here.
struct ConstraintFixture : SearchFixture {
  ConstraintFixture() : SearchFixture(8, 8, std::vector<std::array<int, 4>>(64, {1, 1, 1, 1})) {}
  // Puts piece p at (x, y) with the given board sides.
  void put_row(int p, int x, int y, std::array<int, 4> row) {
    Board& b = st.work;
    int s = ++b.npl;
    b.islot[p] = s;
    b.nboard[x][y] = p;
    b.ixs[s] = x;
    b.iys[s] = y;
    for (int k = 1; k <= 4; ++k) b.nz[s][k] = row[k - 1];
  }
  // The cell across `side` of the piece at (xk, yk), whose side shows `figure`.
  bool from(int xk, int yk, int side, int figure) {
    std::optional<CellToFill> c = collect_constraints(st, KnownSide{xk, yk, side, figure});
    if (c) cell = *c;
    return c.has_value();
  }
  std::vector<std::pair<int, int>> entries() const {
    std::vector<std::pair<int, int>> e;
    for (int k = 1; k <= cell.ncon; ++k) e.emplace_back(cell.ned[k], cell.nfi[k]);
    return e;
  }
  std::vector<std::array<int, 3>> empties() const {
    std::vector<std::array<int, 3>> e;
    for (int i = 1; i <= cell.nempty; ++i) e.push_back({cell.ixe[i], cell.iye[i], cell.ise[i]});
    return e;
  }
  CellToFill cell;  // the last cell found
};

using Entries = std::vector<std::pair<int, int>>;
using Empties = std::vector<std::array<int, 3>>;

TEST(Constraints, InnerCellEntriesAndEmptyNeighboursInTableOrder) {
  ConstraintFixture f;
  f.put_row(10, 5, 6, {6, 1, 1, 1});
  f.put_row(11, 4, 5, {7, 8, 9, 10});
  ASSERT_TRUE(f.from(5, 6, 1, 6));
  EXPECT_EQ(f.cell.ix, 5);
  EXPECT_EQ(f.cell.iy, 5);
  EXPECT_EQ(f.cell.kcell, kInnerCell);
  EXPECT_EQ(f.entries(), (Entries{{1, 6}, {2, 8}}));
  EXPECT_EQ(f.empties(), (Empties{{5, 4, 1}, {6, 5, 2}}));
}

TEST(Constraints, InnerCellVisitsTheSidesAfterTheKnownOneClockwise) {
  // Known piece to the left (ned 2): sides 1, 2, 3; from above (ned 3):
  // 2, 3, 4; from the right (ned 4): 3, 4, 1.
  struct Case {
    int xk, yk, side;
    Empties empty;
  };
  const Case cases[] = {
      {3, 4, 2, {{4, 3, 1}, {5, 4, 2}, {4, 5, 3}}},
      {4, 3, 3, {{5, 4, 2}, {4, 5, 3}, {3, 4, 4}}},
      {5, 4, 4, {{4, 5, 3}, {3, 4, 4}, {4, 3, 1}}},
  };
  for (const Case& c : cases) {
    ConstraintFixture f;
    f.put_row(10, c.xk, c.yk, {5, 5, 5, 5});
    ASSERT_TRUE(f.from(c.xk, c.yk, c.side, 5));
    EXPECT_EQ(f.cell.ncon, 1);
    EXPECT_EQ(f.empties(), c.empty) << c.side;
  }
}

TEST(Constraints, CornersAndBorderCells) {
  struct Case {
    const char* what;
    int xk, yk, side;
    std::vector<std::pair<std::array<int, 2>, std::array<int, 4>>> others;  // occupied cells
    int kcell;
    Entries entries;
    Empties empty;
  };
  const Case cases[] = {
      {"(1,1) from below", 1, 2, 1, {}, 2, {{1, 5}, {3, 0}, {2, 0}}, {{2, 1, 2}}},
      {"(1,1) from the right, (1,2) taken", 2, 1, 4, {{{1, 2}, {6, 7, 8, 9}}}, 2,
       {{4, 5}, {1, 6}, {3, 0}, {2, 0}}, {}},
      {"(5,1) from the left", 4, 1, 2, {}, 1, {{2, 5}, {3, 0}}, {{6, 1, 2}, {5, 2, 3}}},
      {"(8,4) from below, (8,3) taken", 8, 5, 1, {{{8, 3}, {6, 7, 8, 9}}}, 1, {{1, 5}, {3, 8}, {4, 0}},
       {{7, 4, 4}}},
      {"(8,8) from the left", 7, 8, 2, {}, 2, {{2, 5}, {4, 0}, {1, 0}}, {{8, 7, 1}}},
      {"(1,8) from above", 1, 7, 3, {}, 2, {{3, 5}, {2, 0}, {1, 0}}, {{2, 8, 2}}},
      {"(8,1) from below", 8, 2, 1, {{{7, 1}, {6, 7, 8, 9}}}, 2, {{1, 5}, {2, 7}, {3, 0}, {4, 0}}, {}},
      {"(4,8) from the right", 5, 8, 4, {}, 1, {{4, 5}, {1, 0}}, {{3, 8, 4}, {4, 7, 1}}},
      {"(1,4) from the right", 2, 4, 4, {}, 1, {{4, 5}, {2, 0}}, {{1, 3, 1}, {1, 5, 3}}},
  };
  for (const Case& c : cases) {
    ConstraintFixture f;
    f.put_row(10, c.xk, c.yk, {5, 5, 5, 5});
    int p = 11;
    for (const auto& o : c.others) f.put_row(p++, o.first[0], o.first[1], o.second);
    ASSERT_TRUE(f.from(c.xk, c.yk, c.side, 5)) << c.what;
    EXPECT_EQ(f.cell.kcell, c.kcell) << c.what;
    EXPECT_EQ(f.entries(), c.entries) << c.what;
    EXPECT_EQ(f.empties(), c.empty) << c.what;
  }
}

TEST(Constraints, CellThatIsNotFreeGivesNothing) {
  ConstraintFixture f;
  f.put_row(10, 3, 3, {5, 5, 5, 5});
  f.put_row(11, 3, 2, {5, 5, 5, 5});
  f.put_row(12, 1, 4, {5, 5, 5, 5});
  f.put_row(13, 8, 8, {5, 5, 5, 5});
  EXPECT_FALSE(f.from(3, 3, 1, 5));  // (3,2) is taken
  EXPECT_FALSE(f.from(3, 3, 0, 5));  // side outside 1..4
  EXPECT_FALSE(f.from(3, 3, 5, 5));
  EXPECT_FALSE(f.from(1, 4, 4, 5));  // the side faces the left edge
  EXPECT_FALSE(f.from(8, 8, 3, 5));  // below the bottom row
  EXPECT_FALSE(f.from(8, 8, 2, 5));  // right of the last column
}

}  // namespace
}  // namespace vq
