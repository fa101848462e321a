// A small hand-built search state for tests of the placement search: board
// size, piece table, classes built by the real reader, pieces put on the
// board by hand, and an Out that captures console and listing.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/state.h"
#include "board/board.h"
#include "input/readers.h"
#include "report/listing.h"
#include "support/fake_platform.h"
#include "support/seed_after.h"

namespace vq::testing {

struct SearchFixture {
  StatePtr holder = make_state();
  State& st = *holder;
  FakePlatform pf;
  Out out{pf};

  // Board nx x ny and its pieces (top, right, bottom, left as in the piece
  // file); the classes are built from them, then console and listing are
  // cleared.
  SearchFixture(int nx, int ny, const std::vector<std::array<int, 4>>& pieces) {
    Config& c = st.cfg;
    c.set_size(nx, ny);
    c.maxmoves = 1000.0;
    c.nscar = 1;
    st.nread = static_cast<int>(pieces.size());
    for (int p = 1; p <= st.nread; ++p)
      for (int k = 1; k <= 4; ++k) st.nzp[p][k] = pieces[p - 1][k - 1];
    build_classes(st, out);
    reset_classes(st);
    out.open_listing(pf.create_file("kerbolta.imp"));
    pf.console.clear();
    st.ntest = 1;
    st.iseed = 12345;
    st.jscl = 1;
  }

  // Puts piece p at (x, y) turned by r into the next slot and takes it out
  // of the working classes.
  void put(int p, int x, int y, int r) {
    st.irot = r;
    place_piece(st, p, x, y, r);
    remove_from_classes(st, p);
  }

  // Members of working class ic, in order.
  std::vector<int> members(int ic) const {
    return class_members(st, ic);
  }
  std::vector<int> slot_row(int s) const {
    return {st.work.nz[s][1], st.work.nz[s][2], st.work.nz[s][3], st.work.nz[s][4]};
  }
  const std::string& listing() { return pf.listing(); }
};

}  // namespace vq::testing
