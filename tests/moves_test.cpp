#include <gtest/gtest.h>

#include <cstring>

#include "base/random.h"
#include "phases/moves.h"
#include "support/solved_board.h"

namespace vq {
namespace {

using testing::board_text;
using testing::count_edges;
using testing::make_solved;

struct MovesTest : ::testing::Test {
  StatePtr holder = make_state();
  State& st = *holder;
  Board& b = st.work;
  int slot(int x, int y) { return b.islot[b.nboard[x][y]]; }
  void set_row(int x, int y, int a1, int a2, int a3, int a4) {
    int32_t* r = b.nz[slot(x, y)];
    r[1] = a1;
    r[2] = a2;
    r[3] = a3;
    r[4] = a4;
  }
  // The solved board of make_solved(nx, ny, board_seed, nfig) with every
  // row turned at random from generator state `seed`; half the moves of
  // inner cells are swaps.
  void make_turned_solved(int nx, int ny, uint32_t board_seed, int nfig, int32_t seed) {
    make_solved(st, nx, ny, board_seed, nfig);
    st.iseed = seed;
    st.cfg.pperm = 0.5f;
    for (int s = 1; s <= b.npl; ++s) turn_row(b.nz[s], b.nz[s], random_index(st, 4) - 1);
  }
  std::vector<int> row(int x, int y) {
    const int32_t* r = b.nz[slot(x, y)];
    return {r[1], r[2], r[3], r[4]};
  }
  // A random move: its first slot, its kind and a partner slot of the same
  // kind of cell (s1 itself for a rotation).
  struct Drawn {
    int s1;
    MoveKind kind;
    int s2;
  };
  Drawn draw_move() {
    const int s1 = random_index(st, b.npl);
    const int x1 = b.ixs[s1], y1 = b.iys[s1];
    const MoveKind kind = choose_move(st, x1, y1);
    int s2 = s1;
    if (kind != kRotation) {
      const int want = cell_kind(st.cfg, x1, y1);
      while (s2 == s1 || cell_kind(st.cfg, b.ixs[s2], b.iys[s2]) != want) s2 = random_index(st, b.npl);
    }
    return {s1, kind, s2};
  }
};

// The piece (1,2,3,4) at (2,2) of a 4x4 board with two neighbours only:
// above it shows `top` downwards, to the right `right` leftwards. The four
// trials are (1,2,3,4), (4,1,2,3), (2,3,4,1), (3,4,1,2) in this order and
// the first one with the fewest mismatches is kept.
TEST_F(MovesTest, BestOrientationTrialOrderAndTies) {
  struct Case {
    int top, right;
    std::vector<int> kept;
  } cases[] = {
      {1, 2, {1, 2, 3, 4}},  // already the best: unchanged
      {9, 9, {1, 2, 3, 4}},  // all equally bad: the present row stays
      {4, 3, {4, 1, 2, 3}},  // trials 2 and 3 tie: trial 2
      {2, 4, {2, 3, 4, 1}},  // trials 3 and 4 tie: trial 3 (turn by 3 comes before 2)
      {3, 4, {3, 4, 1, 2}},  // only trial 4 matches both
      {1, 9, {1, 2, 3, 4}},  // trials 1 (1 bad) beats the others (2 bad)
  };
  for (const auto& c : cases) {
    make_solved(st, 4, 4);
    // leave only (2,2), (2,1) and (3,2) on the board
    for (int x = 1; x <= 4; ++x)
      for (int y = 1; y <= 4; ++y)
        if (!((x == 2 && y == 2) || (x == 2 && y == 1) || (x == 3 && y == 2))) b.nboard[x][y] = 0;
    set_row(2, 2, 1, 2, 3, 4);
    b.nz[slot(2, 1)][3] = c.top;
    b.nz[slot(3, 2)][4] = c.right;
    best_orientation(st, slot(2, 2), 2, 2);
    EXPECT_EQ(row(2, 2), c.kept) << c.top << "," << c.right;
  }
}

TEST_F(MovesTest, PairBadCountCountsTheSharedSideOnce) {
  make_solved(st, 5, 5);
  // (2,2) and (2,3) mismatch on their shared side only
  b.nz[slot(2, 2)][3] = 99;
  EXPECT_EQ(bad(st, 2, 2), 1);
  EXPECT_EQ(bad(st, 2, 3), 1);
  EXPECT_EQ(pair_bad_count(st, 2, 2, 2, 3), 1);
  EXPECT_EQ(pair_bad_count(st, 2, 3, 2, 2), 1);
  EXPECT_EQ(local_bad(st, 2, 2, 2, 3), 1);
  // not adjacent: the plain sum
  b.nz[slot(4, 4)][2] = 99;
  EXPECT_EQ(local_bad(st, 2, 2, 4, 4), 2);
  EXPECT_EQ(local_bad(st, 2, 2, 3, 3), 1);
  // adjacent, but the shared side matches: sum of both
  b.nz[slot(3, 2)][1] = 98;  // (3,2) mismatches (3,1)
  EXPECT_EQ(pair_bad_count(st, 2, 2, 3, 2), 2);
  // diagonal cells are not adjacent
  EXPECT_FALSE(adjacent(2, 2, 3, 3));
  EXPECT_TRUE(adjacent(3, 2, 2, 2));
  // an empty cell counts 0 and its sides do not count
  b.nboard[2][3] = 0;
  EXPECT_EQ(bad(st, 2, 3), 0);
  EXPECT_EQ(pair_bad_count(st, 2, 2, 2, 3), 0);
}

TEST_F(MovesTest, InnerSwapKeepsOrientationsThenSearchesBestOnes) {
  make_solved(st, 5, 5);
  int s1 = slot(2, 2), s2 = slot(4, 3);
  int p1 = b.nboard[2][2], p2 = b.nboard[4][3];
  std::string before = board_text(st, b);
  MoveUndo u;
  int after = inner_swap(st, s1, s2, u);
  EXPECT_EQ(b.nboard[2][2], p2);
  EXPECT_EQ(b.nboard[4][3], p1);
  EXPECT_EQ(b.islot[p2], s1);
  EXPECT_EQ(b.islot[p1], s2);
  EXPECT_EQ(b.ixs[s1], 2);  // slots stay with their cells
  EXPECT_EQ(after, bad(st, 2, 2) + bad(st, 4, 3));
  // each piece now shows one of its own four turns
  for (int t = 0; t < 4; ++t) {
    int32_t r[5];
    turn_row(u.row2, r, t);
    if (r[1] == b.nz[s1][1] && r[2] == b.nz[s1][2] && r[3] == b.nz[s1][3] && r[4] == b.nz[s1][4]) break;
    ASSERT_LT(t, 3) << "row of s1 is no turn of p2";
  }
  undo_move(st, u);
  EXPECT_EQ(board_text(st, b), before);
  // swapping back by a second swap restores a solved board
  inner_swap(st, s1, s2, u);
  int after2 = inner_swap(st, s1, s2, u);
  EXPECT_EQ(after2, 0);
}

// Many moves of every kind, each undone at once, leave the board exactly as
// it was; kept moves change the matched count by before - after.
TEST_F(MovesTest, UndoRestoresExactlyAndScoreFollowsBeforeMinusAfter) {
  make_turned_solved(6, 5, 11, 3, 12345);
  int32_t matched, mism;
  count_edges(st, b, matched, mism);
  int nscore = matched;
  MoveUndo u;
  for (int i = 0; i < 3000; ++i) {
    const auto [s1, kind, s2] = draw_move();
    const int x1 = b.ixs[s1], y1 = b.iys[s1];
    int x2 = b.ixs[s2], y2 = b.iys[s2];
    int before = kind == kRotation ? bad(st, x1, y1) : local_bad(st, x1, y1, x2, y2);
    std::string snap = board_text(st, b);
    int after = kind == kRotation ? rotation(st, s1, u)
                : kind == kInnerSwap ? inner_swap(st, s1, s2, u)
                                     : border_swap(st, s1, s2, u);
    if (kind == kRotation) {
      EXPECT_LE(after, before);
    }
    if (i % 2 == 0) {
      undo_move(st, u);
      ASSERT_EQ(board_text(st, b), snap) << "move " << i << " kind " << kind;
    } else {
      nscore += before - after;
      count_edges(st, b, matched, mism);
      ASSERT_EQ(nscore, matched) << "move " << i << " kind " << kind;
    }
  }
}

// The packed cell words of the later phases follow every move and undo,
// and the counts read from them equal the counts read from the board. A
// board they cannot describe (a piece twice, an empty cell, two slots on
// one cell) keeps the plain counts.
TEST_F(MovesTest, PackedCellWordsFollowEveryMoveAndUndo) {
  make_turned_solved(7, 6, 5, 4, 777);
  const PackedCells packed(st);
  ASSERT_TRUE(st.wpacked);
  ASSERT_TRUE(packed_cells_match(st));
  MoveUndo u;
  for (int i = 0; i < 4000; ++i) {
    const auto [s1, kind, s2] = draw_move();
    const int x1 = b.ixs[s1], y1 = b.iys[s1];
    const int x2 = b.ixs[s2], y2 = b.iys[s2];
    const int after = kind == kRotation ? rotation(st, s1, u)
                      : kind == kInnerSwap ? inner_swap(st, s1, s2, u)
                                           : border_swap(st, s1, s2, u);
    ASSERT_TRUE(packed_cells_match(st)) << "move " << i << " kind " << kind;
    const int plain = kind == kRotation ? cell_bad(b, x1, y1, 7, 6)
                      : adjacent(x1, y1, x2, y2)
                          ? cell_bad(b, x1, y1, 7, 6) + cell_bad(b, x2, y2, 7, 6) -
                                (side_figure(b, x1, y1, side_towards(x1, y1, x2, y2)) !=
                                         side_figure(b, x2, y2, side_towards(x2, y2, x1, y1))
                                     ? 1
                                     : 0)
                          : cell_bad(b, x1, y1, 7, 6) + cell_bad(b, x2, y2, 7, 6);
    ASSERT_EQ(after, plain) << "move " << i << " kind " << kind;
    if (i % 3 == 0) {
      undo_move(st, u);
      ASSERT_TRUE(packed_cells_match(st)) << "undo " << i;
    }
  }
  for (int x = 1; x <= 7; ++x)
    for (int y = 1; y <= 6; ++y) EXPECT_EQ(bad(st, x, y), cell_bad(b, x, y, 7, 6));
}

// A move tried on the words leaves the board alone; taken back it leaves
// the words as they were, carried out it gives the board, count and undo
// record of the move itself (the twin on a copy of the state).
TEST_F(MovesTest, TriedMovesRevertOrCommitAsTheMoveItself) {
  make_turned_solved(6, 7, 3, 4, 4321);
  const PackedCells packed(st);
  ASSERT_TRUE(st.wpacked);
  StatePtr twin_holder = make_state();
  State& twin = *twin_holder;
  for (int i = 0; i < 3000; ++i) {
    const auto [s1, kind, s2] = draw_move();
    // the twin: what the moves read and write
    twin.cfg = st.cfg;
    twin.work = st.work;
    std::memcpy(twin.wcell, st.wcell, sizeof st.wcell);
    std::memcpy(twin.wcolmask, st.wcolmask, sizeof st.wcolmask);
    std::memcpy(twin.wrowmask, st.wrowmask, sizeof st.wrowmask);
    twin.wpacked = true;
    const std::string snap = board_text(st, b);
    TriedMove m;
    const int after = kind == kRotation ? try_rotation(st, s1, m)
                      : kind == kInnerSwap ? try_inner_swap(st, s1, s2, m)
                                           : try_border_swap(st, s1, s2, m);
    ASSERT_EQ(board_text(st, b), snap) << "move " << i;
    if (i % 2 == 0) {
      revert_move(st, m);
      ASSERT_TRUE(packed_cells_match(st)) << "revert " << i;
      ASSERT_EQ(std::memcmp(st.wcell, twin.wcell, sizeof st.wcell), 0) << "revert " << i;
      continue;
    }
    MoveUndo u, tu;
    commit_move(st, m, &u);
    const int twin_after = kind == kRotation ? rotation(twin, s1, tu)
                           : kind == kInnerSwap ? inner_swap(twin, s1, s2, tu)
                                                : border_swap(twin, s1, s2, tu);
    ASSERT_EQ(after, twin_after) << "move " << i << " kind " << kind;
    ASSERT_EQ(board_text(st, b), board_text(twin, twin.work)) << "move " << i;
    ASSERT_TRUE(packed_cells_match(st)) << "move " << i;
    if (i % 3 == 0) {
      undo_move(st, u);
      ASSERT_EQ(board_text(st, b), snap) << "undo " << i;
      ASSERT_TRUE(packed_cells_match(st)) << "undo " << i;
    }
  }
}

TEST_F(MovesTest, PackedCellWordsOnlyForBoardsTheyDescribe) {
  struct Case {
    const char* what;
    void (*spoil)(Board&);
  } cases[] = {
      {"a piece twice", [](Board& b) { b.nboard[3][3] = b.nboard[2][2]; }},
      {"an empty cell", [](Board& b) { b.nboard[4][2] = 0; }},
      {"a slot more than cells", [](Board& b) {
         b.npl += 1;
         b.ixs[b.npl] = 2;
         b.iys[b.npl] = 2;
       }},
      {"a piece outside its slot", [](Board& b) { b.islot[b.nboard[2][3]] = b.islot[b.nboard[2][2]]; }},
  };
  for (const Case& c : cases) {
    make_solved(st, 5, 5);
    c.spoil(b);
    {
      const PackedCells packed(st);
      EXPECT_FALSE(st.wpacked) << c.what;
    }
    make_solved(st, 5, 5);
    {
      const PackedCells packed(st);
      EXPECT_TRUE(st.wpacked);
    }
    EXPECT_FALSE(st.wpacked);  // off again at the end of the phase
  }
}

// A piece that stands on the board twice (as a hint under the random corner
// or a fixed slot overwritten by a completion can leave it) reads the row
// of its one slot in both cells. After an inner swap of two cells apart,
// the turn of the second piece can then change what a neighbour of the
// first cell shows: "after" is the count of both cells after both turns,
// against a recount.
TEST_F(MovesTest, InnerSwapCountsAfterBothTurnsWhenAPieceStandsTwice) {
  struct Case {
    int x1, y1, x2, y2;  // the swapped cells, not adjacent
    int xd, yd;          // a neighbour of (x1, y1) given a second copy of the piece of (x1, y1)
  } cases[] = {
      {2, 2, 4, 4, 3, 2},  // copy to the right of the first cell
      {3, 3, 2, 5, 3, 2},  // copy above it
      {2, 3, 5, 2, 2, 4},  // copy below it
      {4, 4, 2, 2, 3, 4},  // copy to its left
  };
  int stale = 0;  // swaps where the first cell's count taken before the second turn is wrong
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      make_solved(st, 6, 6, seed, 4);
      st.iseed = static_cast<int32_t>(seed);
      for (int s = 1; s <= b.npl; ++s) turn_row(b.nz[s], b.nz[s], random_index(st, 4) - 1);
      b.nboard[c.xd][c.yd] = b.nboard[c.x1][c.y1];
      const int s1 = b.islot[b.nboard[c.x1][c.y1]], s2 = b.islot[b.nboard[c.x2][c.y2]];
      MoveUndo u;
      const int after = inner_swap(st, s1, s2, u);
      const int first = bad(st, c.x1, c.y1);
      EXPECT_EQ(after, first + bad(st, c.x2, c.y2)) << c.x1 << c.y1 << " seed " << seed;
      // before its turn, row s2 held the first piece's row as it came
      int32_t turned_row[5];
      copy_row(b.nz[s2], turned_row);
      copy_row(u.row1, b.nz[s2]);
      if (bad(st, c.x1, c.y1) != first) ++stale;
      copy_row(turned_row, b.nz[s2]);
    }
  }
  EXPECT_GT(stale, 0);
}

// Border swaps turn the rows by the difference of the cells' orientation
// indices; no orientation search follows.
TEST_F(MovesTest, BorderSwapTurns) {
  struct Case {
    int x1, y1, x2, y2;
    int turn12;  // turn of the piece moving from c1 to c2
  } cases[] = {
      {1, 1, 5, 4, 2},  // corners (1,1) and (nx,ny): both by 2
      {1, 1, 5, 1, 1},  // (1,1) -> (nx,1) by 1, the other back by 3
      {5, 1, 1, 1, 3},
      {1, 4, 5, 4, 3},  // (1,ny) -> (nx,ny)
      {1, 2, 1, 3, 0},  // two cells of the left column: no turn
      {2, 1, 4, 1, 0},  // top row
      {3, 1, 2, 4, 2},  // top row and bottom row: by 2
      {1, 2, 5, 3, 2},  // left and right column
      {2, 1, 5, 2, 1},  // top row -> right column
      {2, 4, 1, 3, 1},  // bottom row -> left column
  };
  for (const auto& c : cases) {
    make_solved(st, 5, 4);
    int s1 = slot(c.x1, c.y1), s2 = slot(c.x2, c.y2);
    std::string snap = board_text(st, b);
    MoveUndo u;
    int after = border_swap(st, s1, s2, u);
    int32_t want2[5], want1[5];
    turn_row(u.row1, want2, c.turn12);
    turn_row(u.row2, want1, (4 - c.turn12) & 3);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(b.nz[s2][k], want2[k]) << c.x1 << c.y1 << c.x2 << c.y2 << " side " << k;
      EXPECT_EQ(b.nz[s1][k], want1[k]) << c.x1 << c.y1 << c.x2 << c.y2 << " side " << k;
    }
    // border sides keep facing the edge
    int kind1 = cell_kind(st.cfg, c.x1, c.y1);
    if (kind1 == 1) {
      int edge = c.y1 == 1 ? 1 : c.x1 == 5 ? 2 : c.y1 == 4 ? 3 : 4;
      EXPECT_EQ(b.nz[s1][edge], 0);
    }
    EXPECT_EQ(after, local_bad(st, c.x1, c.y1, c.x2, c.y2));
    undo_move(st, u);
    EXPECT_EQ(board_text(st, b), snap);
  }
}

TEST_F(MovesTest, RotationTurnsToTheBestOrientationAndUndoes) {
  make_solved(st, 4, 4);
  int s = slot(3, 2);
  std::vector<int> solved = row(3, 2);
  turn_row(b.nz[s], b.nz[s], 1);
  std::string snap = board_text(st, b);
  int before = bad(st, 3, 2);
  ASSERT_GT(before, 0);
  MoveUndo u;
  EXPECT_EQ(rotation(st, s, u), 0);
  EXPECT_EQ(row(3, 2), solved);
  undo_move(st, u);
  EXPECT_EQ(board_text(st, b), snap);
}

TEST_F(MovesTest, KindOfMove) {
  make_solved(st, 4, 4);
  // border and corner cells: border swap, no draw
  st.iseed = 77;
  EXPECT_EQ(choose_move(st, 1, 1), kBorderSwap);
  EXPECT_EQ(choose_move(st, 3, 4), kBorderSwap);
  EXPECT_EQ(st.iseed, 77);
  // pperm 0: always the rotation; pperm 1: the swap unless the draw is 1.0
  st.cfg.pperm = 0.0f;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(choose_move(st, 2, 2), kRotation);
  st.cfg.pperm = 1.0f;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(choose_move(st, 2, 2), kInnerSwap);
  st.iseed = 739806647;  // the next state is 2147483646, the draw exactly 1.0
  EXPECT_EQ(choose_move(st, 2, 3), kRotation);
  EXPECT_EQ(st.iseed, 2147483646);
}

TEST(OrientationIndex, BorderCells) {
  StatePtr s = make_state();
  testing::set_size(*s, 5, 4);
  const Config& c = s->cfg;
  EXPECT_EQ(orientation_index(c, 1, 1), 0);
  EXPECT_EQ(orientation_index(c, 3, 1), 0);
  EXPECT_EQ(orientation_index(c, 5, 1), 1);
  EXPECT_EQ(orientation_index(c, 5, 2), 1);
  EXPECT_EQ(orientation_index(c, 5, 4), 2);
  EXPECT_EQ(orientation_index(c, 2, 4), 2);
  EXPECT_EQ(orientation_index(c, 1, 4), 3);
  EXPECT_EQ(orientation_index(c, 1, 3), 3);
}

}  // namespace
}  // namespace vq
