/*
 * begin_test resets the state and counts the test; run_test then runs the phases that the
 * configuration selects.
 */
#include "run/run_test.h"

#include "board/setup.h"
#include "search/placement.h"

namespace vq {

void begin_test(State& st) {
  test_reset(st);
  ++st.ntest;
}

TestEnd run_test(State& st, Out& out) {
  const Config& c = st.cfg;
  test_setup(st);
  if (c.ncalc >= 1) return direct_phases(st, out);
  Platform& pf = out.platform();
  const double t0 = pf.wall_seconds();
  placement_phase(st, out);
  st.tally.placement.work += st.moves;
  st.tally.placement.seconds += pf.wall_seconds() - t0;
  // With limref at 200, a best of 199 ends the test here and 200 goes on.
  if (st.best.npl < c.limref) return TestEnd::kNext;
  return after_placement(st, out);
}

}  // namespace vq
