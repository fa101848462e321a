// The partner search of the later phases against the rules drawn one at a
// time (find_partner_plain), and the generator shortcuts it relies on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "phases/partner_search.h"
#include "support/solved_board.h"
#include "support/state_fixture.h"

namespace vq {
namespace {

using testing::make_solved;
using testing::seed_after;

TEST(Generator, JumpsAndSkipsEqualSteps) {
  for (int32_t s : {1, 2, 16807, 123456789, 2147483582, 2147483646}) {
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(mul_mod(kJump[j], s), seed_after(s, j)) << s << " " << j;
    for (int n : {0, 1, 7, 1000, 99999}) EXPECT_EQ(skip_ahead(s, n), seed_after(s, n)) << s << " " << n;
  }
}

// Runs of eight draws counted all at once against the draws counted one by
// one: the same runs taken, the same state, rooms and count after them (on
// a processor without the instructions for it none are taken and nothing
// changes). The cases hold the ends of the rooms (a run only when more
// than eight draws are left, a run whose count just fits), ranges that
// count every draw or none, both sides of a range, and a range at the top
// of the states.
TEST(CountedRuns, SameRunsAsCountingEachDraw) {
  struct Case {
    uint32_t lo, width;
    bool outside;
    int draw_room, count_room;
  } cases[] = {
      {0, 0, false, 100, 0},                        // none counted: every whole run while more than 8 are left
      {0, 0, true, 100, 20},                        // all counted: two runs, the third would pass the count
      {0, 0, true, 100, 24},                        // all counted: three runs fill the count exactly
      {0, 0x80000000u, false, 8, 1000},             // eight left: no run
      {0, 0, false, 9, 1000},                       // nine left: one run
      {0, 0, false, 16, 1000},                      // one run
      {0, 0, false, 17, 1000},                      // two runs
      {1u << 30, 1u << 30, false, 99968, 1000},     // half the states, the real rooms
      {1u << 30, 1u << 30, true, 99968, 1000},      // the other half
      {1u << 30, 1u << 30, false, 99968, 0},        // a run with none counted is still taken
      {12345, 1000000, false, 99968, 3},            // a narrow range
      {12345, 1000000, true, 99968, 1000},          // all but a narrow range
      {2147483600u, 46, false, 99968, 1},           // the top states
      {0, 2147483647u, false, 99968, 1000},         // every state counted
  };
  const bool fast = takes_counted_runs();
  for (const Case& c : cases) {
    for (int32_t seed : {1, 16807, 123456789, 2147483646}) {
      int32_t s = seed;
      int draw_room = c.draw_room, count_room = c.count_room, counted = 7;
      const int taken = take_counted_runs(s, c.lo, c.width, c.outside, draw_room, count_room, counted);
      int32_t ps = seed;
      int pdraw = c.draw_room, pcount = c.count_room, pcounted = 7, ptaken = 0;
      while (fast && pdraw > 8) {
        int32_t t = ps;
        int total = 0;
        for (int j = 0; j < 8; ++j) {
          t = seed_after(t, 1);
          total += (static_cast<uint32_t>(t) - c.lo < c.width) != c.outside ? 1 : 0;
        }
        if (total > pcount) break;
        ps = t;
        pdraw -= 8;
        pcount -= total;
        pcounted += total;
        ptaken += 8;
      }
      const std::string what = std::to_string(c.lo) + " " + std::to_string(c.width) + " " +
                               std::to_string(c.outside) + " " + std::to_string(c.draw_room) + " " +
                               std::to_string(c.count_room) + " seed " + std::to_string(seed);
      EXPECT_EQ(taken, ptaken) << what;
      EXPECT_EQ(s, ps) << what;
      EXPECT_EQ(draw_room, pdraw) << what;
      EXPECT_EQ(count_room, pcount) << what;
      EXPECT_EQ(counted, pcounted) << what;
    }
  }
}

// The threshold tables against the index of the draw itself, for every
// list length: the states at and around each threshold, both ends, and a
// spread of states in between.
TEST(IndexTable, SameIndexAsTheDraw) {
  auto t = std::make_unique<IndexTable>();
  uint64_t wrong = 0, checked = 0;
  for (int n = 1; n <= kRows; ++n) {
    build_index_table(*t, n);
    auto check = [&](int64_t s) {
      if (s < 0 || s > INT32_MAX) return;
      ++checked;
      wrong += t->index(static_cast<int32_t>(s)) != index_of_state(static_cast<int32_t>(s), n);
    };
    for (int k = 1; k < n; ++k)
      for (int d = -2; d <= 1; ++d) check(int64_t{t->first[k]} + d);
    for (int64_t s = 0; s < 64; ++s) check(s), check(INT32_MAX - s);
    for (int64_t s = 12345; s <= INT32_MAX; s += 1000003) check(s);
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(checked, 500000u);
}

struct PartnerTest : testing::StateFixture {
  Board& b = st.work;
};

// Moves on a 6 x 6 board with the movable pieces chosen so that every way a
// search can end occurs: partners, no partner of the kind (border pieces
// among inner ones, an inner piece among border ones), a single piece,
// taken slots. For each the search must end the same way, with the same
// slot and generator state, as drawing one index at a time.
TEST_F(PartnerTest, SameEndAsOneDrawAtATime) {
  make_solved(st, 6, 6, 11, 4);
  const Config& c = st.cfg;
  std::vector<std::vector<int>> piece_sets;
  std::vector<int> all, border_lone, inner_lone, corners_inner;
  for (int p = 1; p <= c.npuz; ++p) all.push_back(p);
  border_lone = {7};
  for (int p = c.nbord + 1; p <= c.npuz; ++p) border_lone.push_back(p);  // one border piece, inner ones
  inner_lone = {c.nbord + 3};
  for (int p = 1; p <= c.nbord; ++p) inner_lone.push_back(p);  // one inner piece, border ones
  corners_inner = {2, c.nbord + 2, 9, c.nbord + 5};
  piece_sets = {all, border_lone, inner_lone, corners_inner, {5}, {c.nbord + 1}, {1, 2}, {6, 1, c.nbord + 4}};
  int ends[4] = {};
  for (const auto& set : piece_sets) {
    st.nmov = static_cast<int>(set.size());
    for (int i = 0; i < st.nmov; ++i) st.lmov[i + 1] = set[static_cast<size_t>(i)];
    IndexTable table;
    build_index_table(table, st.nmov);
    // the solved board fixes the kinds of the entries' cells
    const PackedCells packed(st);
    EntryKinds kinds;
    find_entry_kinds(st, st.nmov, [&](int idx) { return b.islot[st.lmov[idx]]; }, kinds);
    ASSERT_TRUE(kinds.known);
    for (int i = 1; i <= st.nmov; ++i) {
      const int s1 = b.islot[st.lmov[i]];
      const int x1 = b.ixs[s1], y1 = b.iys[s1];
      const MoveKind kind = cell_kind(c, x1, y1) == 0 ? kInnerSwap : kBorderSwap;
      for (int32_t seed : {1, 4242, 99991, 2147483646, 765432109}) {
        for (int takenmask = 0; takenmask < 2; ++takenmask) {
          // taken: the slots of every third piece of the set
          auto taken = [&](int s) {
            if (takenmask == 0) return false;
            for (int j = 1; j <= st.nmov; j += 3)
              if (b.islot[st.lmov[j]] == s) return true;
            return false;
          };
          auto slot_of = [&](int idx) { return b.islot[st.lmov[idx]]; };
          int s2a = -1, s2b = -1;
          st.iseed = seed;
          const PartnerSearch a = find_partner_plain(st, st.nmov, kind, s1, x1, y1, slot_of, taken, s2a);
          const int32_t after = st.iseed;
          st.iseed = seed;
          const PartnerSearch r = find_partner(st, table, kind, s1, x1, y1, slot_of, taken, s2b);
          ASSERT_EQ(r, a) << "set size " << st.nmov << " piece " << i << " seed " << seed;
          ASSERT_EQ(s2b, s2a);
          ASSERT_EQ(st.iseed, after);
          int s2c = -1;
          st.iseed = seed;
          const PartnerSearch k = find_partner(st, table, kind, s1, x1, y1, slot_of, taken, s2c, &kinds);
          ASSERT_EQ(k, a) << "with kinds, set size " << st.nmov << " piece " << i << " seed " << seed;
          ASSERT_EQ(s2c, s2a);
          ASSERT_EQ(st.iseed, after);
          ++ends[static_cast<int>(a)];
        }
      }
    }
  }
  EXPECT_GT(ends[static_cast<int>(PartnerSearch::kFound)], 0);
  EXPECT_GT(ends[static_cast<int>(PartnerSearch::kGiveUp)], 0);
  EXPECT_GT(ends[static_cast<int>(PartnerSearch::kNoInnerPartner)], 0);
  EXPECT_GT(ends[static_cast<int>(PartnerSearch::kDrawBound)], 0);
}

// The kinds of the entries' cells are known only on a packed board whose
// every entry's cell holds a piece of the cell's kind.
TEST_F(PartnerTest, EntryKindsOnlyWhereTheBoardFixesThem) {
  make_solved(st, 5, 4);
  const Config& c = st.cfg;
  auto slot_of = [&](int i) { return i; };
  EntryKinds kinds;
  {
    const PackedCells packed(st);
    find_entry_kinds(st, c.npuz, slot_of, kinds);
    ASSERT_TRUE(kinds.known);
    for (int s = 1; s <= c.npuz; ++s) EXPECT_EQ(kinds.kind[s], cell_kind(c, b.ixs[s], b.iys[s])) << s;
  }
  find_entry_kinds(st, c.npuz, slot_of, kinds);  // not packed
  EXPECT_FALSE(kinds.known);
  // a border piece and an inner piece exchanged (rows and all)
  const int sb = b.islot[6], si = b.islot[c.nbord + 1];
  std::swap(b.nboard[b.ixs[sb]][b.iys[sb]], b.nboard[b.ixs[si]][b.iys[si]]);
  std::swap(b.islot[6], b.islot[c.nbord + 1]);
  std::swap(b.nz[sb], b.nz[si]);
  const PackedCells packed(st);
  ASSERT_TRUE(st.wpacked);
  find_entry_kinds(st, c.npuz, slot_of, kinds);
  EXPECT_FALSE(kinds.known);
}

}  // namespace
}  // namespace vq
