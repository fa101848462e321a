/*
 * Clears the previous test's search results and rebuilds the working board's cells from the fixed
 * board, adding a random corner when nch is 5.
 */
#include "board/setup.h"

#include "base/random.h"
#include "board/board.h"

namespace vq {

void test_reset(State& st) {
  st.nbest = 0;
  st.nlbest = 0;
  st.iend = kPlacementRunning;
  st.xmbest = 0.0f;
  st.nscl = 0;
  st.jscl = 1;
}

void test_setup(State& st) {
  const Config& c = st.cfg;
  Board& b = st.work;
  st.movlim = c.maxmoves;
  st.nscore = 0;
  b.npl = st.nfixed;
  st.moves = 0.0;
  for (int x = 1; x <= c.nx; ++x)
    for (int y = 1; y <= c.ny; ++y) b.nboard[x][y] = st.nbfix[x][y];
  if (c.nch == 5) {
    const int corner = random_index(st, 4);
    st.irot = orient_corner(st, corner, st.irot);
    place_piece(st, corner, 1, 1, st.irot);  // slot nfixed + 1
  }
  // Comes after the corner placement, so the loop up to npl takes that piece off too.
  reset_classes(st);
  for (int s = 1; s <= b.npl; ++s) {
    int x = b.ixs[s], y = b.iys[s];
    remove_from_classes(st, b.nboard[x][y]);
  }
}

}  // namespace vq
