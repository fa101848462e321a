#include "search/placement.h"

#include "board/pass_start.h"

namespace vq {

void placement_phase(State& st, Out& out) {
  // Start of the search. Levels past the board size (a long order list)
  // count failures too; every test starts them from zero like the others.
  st.npr = 0;
  st.iok = 1;
  for (int k = 1; k <= kRows; ++k) st.nback[k] = st.nfail[k] = 0;
  // The set-up state is level 0: a restore of a level not saved in this
  // test falls back to the nearest lower level saved in it, at worst this.
  save_level(st, 0);
  pass_start_cycles(st, out);
}

}  // namespace vq
