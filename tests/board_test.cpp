#include <gtest/gtest.h>

#include "board/board.h"
#include "board/edge_count.h"
#include "report/board_report.h"
#include "support/fake_platform.h"

namespace vq {
namespace {

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    st = make_state();
    st->cfg.nx = st->cfg.ny = 4;
    st->cfg.npuz = 16;
  }
  void piece(int p, int a, int b, int c, int d) {
    st->nzp[p][1] = a;
    st->nzp[p][2] = b;
    st->nzp[p][3] = c;
    st->nzp[p][4] = d;
  }
  std::vector<int> row(int s) { return {st->work.nz[s][1], st->work.nz[s][2], st->work.nz[s][3], st->work.nz[s][4]}; }
  StatePtr st;
};

TEST_F(BoardTest, RotateIntoSlot) {
  piece(1, 1, 2, 3, 4);
  rotate_into_slot(*st, 1, 1, 1);
  EXPECT_EQ(row(1), (std::vector<int>{4, 1, 2, 3}));
  rotate_into_slot(*st, 1, 1, 3);
  EXPECT_EQ(row(1), (std::vector<int>{2, 3, 4, 1}));
  rotate_into_slot(*st, 1, 1, 2);
  EXPECT_EQ(row(1), (std::vector<int>{3, 4, 1, 2}));
  for (int r : {4, -1, 7}) {
    rotate_into_slot(*st, 1, 1, r);
    EXPECT_EQ(row(1), (std::vector<int>{3, 4, 1, 2})) << r;
  }
}

TEST_F(BoardTest, SidesAndQuarterTurns) {
  EXPECT_EQ((std::vector<int>{opposite(1), opposite(2), opposite(3), opposite(4)}), (std::vector<int>{3, 4, 1, 2}));
  // board side k of a piece turned by r shows its side ((k - 1 - r) mod 4) + 1
  EXPECT_EQ((std::vector<int>{turned_side(1, 1), turned_side(2, 1), turned_side(1, 3), turned_side(4, 2)}),
            (std::vector<int>{4, 1, 2, 2}));
  // and quarter_turns undoes it: the turn that brings that side back onto k
  for (int k = 1; k <= 4; ++k)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(quarter_turns(turned_side(k, r), k), r) << k << " " << r;
  EXPECT_EQ(side_towards(3, 3, 3, 2), 1);
  EXPECT_EQ(side_towards(3, 3, 4, 3), 2);
  EXPECT_EQ(side_towards(3, 3, 3, 4), 3);
  EXPECT_EQ(side_towards(3, 3, 2, 3), 4);
}

TEST_F(BoardTest, OrientCorner) {
  struct Case {
    int a, b, c, d, rot;
  };
  const Case cases[] = {{0, 5, 7, 0, 0}, {0, 0, 5, 7, 3}, {5, 0, 0, 7, 2}, {5, 7, 0, 0, 1}, {0, 0, 0, 0, 3}};
  for (const auto& c : cases) {
    piece(2, c.a, c.b, c.c, c.d);
    int r = orient_corner(*st, 2, 9);
    EXPECT_EQ(r, c.rot);
    rotate_into_slot(*st, 2, 1, r);
    EXPECT_EQ(st->work.nz[1][1], 0);
    EXPECT_EQ(st->work.nz[1][4], 0);
  }
  piece(2, 1, 0, 2, 0);  // no adjacent border sides: the last rotation stays
  EXPECT_EQ(orient_corner(*st, 2, 2), 2);
}

TEST_F(BoardTest, RemoveFromClassesKeepsOrderAndUndoes) {
  st->nclass = 9;
  // classes 3, 5 and 7 hold piece 20; class 3 also holds 18 and 22
  auto set = [&](int ic, std::vector<int> members) {
    for (int w = 0; w < kPieceWords; ++w) st->lbits[ic][w] = 0;
    for (int p : members) st->lbits[ic][p >> 6] |= uint64_t{1} << (p & 63);
  };
  set(3, {18, 20, 22});
  set(5, {20});
  set(7, {20, 25, 200});
  set(4, {18});
  reset_classes(*st);
  remove_from_classes(*st, 20);
  EXPECT_EQ(class_members(*st, 3), (std::vector<int>{18, 22}));
  EXPECT_EQ(class_count(*st, 5), 0);  // an emptied class stays in place
  EXPECT_EQ(class_members(*st, 7), (std::vector<int>{25, 200}));
  EXPECT_EQ(class_members(*st, 4), (std::vector<int>{18}));
  restore_to_classes(*st, 20);
  EXPECT_EQ(class_members(*st, 3), (std::vector<int>{18, 20, 22}));
  EXPECT_EQ(class_members(*st, 5), (std::vector<int>{20}));
  EXPECT_EQ(class_members(*st, 7), (std::vector<int>{20, 25, 200}));
  // members by position, across the words of the set
  PieceSet s7;
  class_set(*st, 7, s7);
  EXPECT_EQ(set_member(s7, 1), 20);
  EXPECT_EQ(set_member(s7, 3), 200);
}

// The counts and members of piece sets (bit_count takes the processor's
// instruction where the build targets one) against testing each bit: sets
// with no member, one at either end of a word or of the set, full words,
// alternating bits, and spread ones.
TEST(PieceSets, CountsAndMembersEqualTestingEachBit) {
  std::vector<std::vector<uint64_t>> sets = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {0, 0, 0, 0, uint64_t{1} << 63},
      {~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}},
      {0x5555555555555555u, 0xaaaaaaaaaaaaaaaau, 0, 0x8000000000000001u, 0x00ff00ff00ff00ffu},
      {0, 0xf0f0f0f0f0f0f0f0u, 0, 0x0123456789abcdefu, 0},
  };
  uint64_t v = 0x9e3779b97f4a7c15u;
  for (int i = 0; i < 20; ++i) {
    std::vector<uint64_t> words;
    for (int w = 0; w < kPieceWords; ++w) {
      v ^= v << 13, v ^= v >> 7, v ^= v << 17;
      words.push_back(i % 2 == 0 ? v : v & (v >> 3) & (v >> 5));  // dense and sparse
    }
    sets.push_back(words);
  }
  for (const auto& words : sets) {
    PieceSet s;
    for (int w = 0; w < kPieceWords; ++w) s[w] = words[static_cast<size_t>(w)];
    std::vector<int> members;
    for (int p = 0; p < 64 * kPieceWords; ++p)
      if ((s[p >> 6] >> (p & 63) & 1u) != 0) members.push_back(p);
    const int n = static_cast<int>(members.size());
    int in_word = 0;
    for (int w = 0; w < kPieceWords; ++w) in_word += bit_count(s[w]);
    EXPECT_EQ(in_word, n);
    EXPECT_EQ(set_count(s), n);
    for (int64_t limit : {0, 1, 5, 64, 1000}) EXPECT_EQ(set_count_upto(s, limit), std::min<int64_t>(n, limit));
    for (int k = 1; k <= n; ++k) ASSERT_EQ(set_member(s, k), members[static_cast<size_t>(k - 1)]) << k;
    std::vector<int> visited;
    for_each_member(s, [&](int p) { visited.push_back(p); });
    EXPECT_EQ(visited, members);
  }
}

TEST_F(BoardTest, PlacePieceReusesFreedSlot) {
  piece(5, 1, 2, 3, 4);
  piece(6, 4, 3, 2, 1);
  place_piece(*st, 5, 2, 1, 0);
  EXPECT_EQ(st->work.npl, 1);
  st->work.nboard[2][1] = 0;  // remove the last placed piece
  st->work.npl -= 1;
  place_piece(*st, 6, 3, 1, 0);
  EXPECT_EQ(st->work.islot[6], 1);
  EXPECT_EQ(st->work.islot[5], 1);  // stale, and left so
}

// Fills the 4 x 4 working board with pieces whose sides all match: the
// figure of a shared side is derived from its position.
void fill_matching(State& st) {
  Board& b = st.work;
  int s = 0;
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 4; ++x) {
      ++s;
      b.nboard[x][y] = s;
      b.islot[s] = s;
      b.ixs[s] = x;
      b.iys[s] = y;
      b.nz[s][1] = y > 1 ? 10 * x + y : 0;
      b.nz[s][3] = y < 4 ? 10 * x + y + 1 : 0;
      b.nz[s][4] = x > 1 ? 100 + 10 * x + y : 0;
      b.nz[s][2] = x < 4 ? 100 + 10 * (x + 1) + y : 0;
    }
  b.npl = 16;
}

TEST_F(BoardTest, EdgeCounts) {
  int32_t m = 0, bad = 0;
  edge_count(m, bad, st->work, 4, 4);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(bad, 0);
  fill_matching(*st);
  edge_count(m, bad, st->work, 4, 4);
  EXPECT_EQ(m, 24);
  EXPECT_EQ(bad, 0);
  // an outward figure has no effect; a changed inner side mismatches once
  st->work.nz[1][1] = 9;
  st->work.nz[st->work.islot[st->work.nboard[2][2]]][2] = 99;
  m = bad = 0;
  edge_count(m, bad, st->work, 4, 4);
  EXPECT_EQ(m, 23);
  EXPECT_EQ(bad, 1);
  int32_t cm = 0, cb = 0;
  cell_edge_count(3, 2, cm, cb, st->work, 4, 4);
  EXPECT_EQ(cm, 3);
  EXPECT_EQ(cb, 1);
  cm = cb = 0;
  cell_edge_count(1, 1, cm, cb, st->work, 4, 4);
  EXPECT_EQ(cm, 2);  // a corner counts at most 2
  st->work.nboard[3][2] = 0;
  cm = cb = 0;
  cell_edge_count(3, 2, cm, cb, st->work, 4, 4);
  EXPECT_EQ(cm + cb, 0);
}

TEST_F(BoardTest, EdgeCountHalvesWholeCounters) {
  fill_matching(*st);
  int32_t m = 3, bad = 1;  // odd values held on entry are halved as well
  edge_count(m, bad, st->work, 4, 4);
  EXPECT_EQ(m, 25);
  EXPECT_EQ(bad, 0);
}

TEST_F(BoardTest, FullSixteenBoardCount) {
  st->cfg.nx = st->cfg.ny = 16;
  Board& b = st->work;
  int s = 0;
  for (int x = 1; x <= 16; ++x)
    for (int y = 1; y <= 16; ++y) {
      ++s;
      b.nboard[x][y] = s;
      b.islot[s] = s;
      for (int k = 1; k <= 4; ++k) b.nz[s][k] = 1;
    }
  int32_t m = 0, bad = 0;
  edge_count(m, bad, b, 16, 16);
  EXPECT_EQ(m, 480);
}

TEST_F(BoardTest, BoardReportLayout) {
  fill_matching(*st);
  st->work.nboard[4][4] = 0;
  st->work.npl = 15;
  testing::FakePlatform pf;
  pf.written["kerbolta.imp"];
  Out out(pf);
  out.open_listing(pf.create_file("kerbolta.imp"));
  board_report(out, st->cfg, st->work, board_edges(st->cfg, st->work));
  const std::string expected =
      "\n\n"
      "  Total number of placed pieces :          15\n"
      "\n"
      "  Table with all pieces :\n"
      "\n"
      "         1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16\n"
      "\n"
      "   1     1   2   3   4\n"
      "   2     5   6   7   8\n"
      "   3     9  10  11  12\n"
      "   4    13  14  15   0\n"
      "\n"
      "   Shared edges :          22\n"
      "   Bad edges    :           0\n"
      "\n";
  EXPECT_EQ(pf.listing(), expected);
}

}  // namespace
}  // namespace vq
