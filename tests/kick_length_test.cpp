// The kick length of ncalc >= 2 for the largest ncalc: with a draw of
// exactly 1.0 the length is 2^31 in single precision, which must be cut to
// ncalc before it becomes an integer.
#include <gtest/gtest.h>

#include <cstdint>

#include "phases/kicks.h"
#include "support/solved_board.h"

namespace vq {
namespace {

TEST(KickLength, LargestNcalcAndADrawOfOne) {
  StatePtr holder = make_state();
  State& st = *holder;
  testing::FakePlatform pf;
  Out out(pf);
  out.open_listing(pf.create_file("kerbolta.imp"));
  testing::make_solved(st, 4, 4);
  int32_t m, bad;
  testing::count_edges(st, st.work, m, bad);
  st.nscore = m;
  st.nbad = bad;
  st.ntotal = m + bad;
  st.cfg.ncalc = INT32_MAX;
  st.cfg.maxmoves = 5.0;
  st.iseed = 739806647;  // the next draw is 2147483646 / 2147483647, 1.0 in single precision
  kick_phase(st, out);
  EXPECT_EQ(st.nkick, INT32_MAX);
  EXPECT_EQ(st.moves, 5.0);
}

}  // namespace
}  // namespace vq
