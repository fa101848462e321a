#include "search/placement.h"

#include "search/pass_start.h"

namespace vq {

void placement_phase(State& st, Out& out) {
  // Start of the search: the backtracking counters of the board's levels
  // start from zero.
  st.npr = 0;
  st.iok = kPlaced;
  for (int k = 1; k <= st.cfg.npuz; ++k) st.nback[k] = st.nfail[k] = 0;
  // The set-up state is level 0: a restore of a level not saved in this
  // test falls back to the nearest lower level saved in it, at worst this.
  start_level_records(st);
  save_level(st, 0);
  pass_start_cycles(st, out);
}

}  // namespace vq
