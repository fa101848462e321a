#include "search/pass.h"

#include <cassert>

#include "base/random.h"
#include "board/board.h"
#include "board/edge_count.h"
#include "report/board_report.h"
#include "search/fit_test.h"
#include "search/lookahead.h"

namespace vq {

namespace {

// Working values of one placement pass.
struct PassWork {
  int32_t ncur = 0;          // the piece on trial
  int32_t nrej = 0;          // pieces tried and rejected, lrej(1..nrej)
  int32_t lrej[kRows + 1];
};

// The class that serves the cell: its first constraint's figure for an
// inner cell, the border class, or the corner class.
inline int cell_class(const State& st, const CellToFill& cell) {
  return cell.kcell == kInnerCell ? cell.nfi[1] : (cell.kcell == kBorderCell ? 0 : st.nclass - 1);
}

// Trial placement of the piece on trial turned by irot into the next slot
// of the cell; returns the slot.
inline int trial_place(State& st, const PassWork& w, const CellToFill& cell) {
  place_piece(st, w.ncur, cell.ix, cell.iy, st.irot);
  const int slot = st.work.npl;
  st.wstamp[slot] = ++st.nstamp;
  if (st.wvalid == slot - 1) st.wvalid = slot;
  return slot;
}

// Look-ahead on every empty neighbour; true when one of them is dead.
inline bool any_dead(State& st, const CellToFill& cell, int slot) {
  bool dead = false;
  for (int i = 1; i <= cell.nempty; ++i) {
    if (look_ahead(st, cell, slot, i)) dead = true;
  }
  return dead;
}

// Takes the rejected piece on trial back off the board; the class lists
// get it back.
inline void reject(State& st, PassWork& w, const CellToFill& cell) {
  Board& b = st.work;
  w.lrej[++w.nrej] = w.ncur;
  b.npl -= 1;
  if (st.wvalid > b.npl) st.wvalid = b.npl;
  b.nboard[cell.ix][cell.iy] = 0;
  restore_to_classes(st, w.ncur);
}

inline int class_count_now(const State& st, int ic) {
  PieceSet members;
  class_set(st, ic, members);
  return set_count(members);
}

inline bool rejected(const PassWork& w, int p) {
  for (int j = 1; j <= w.nrej; ++j)
    if (w.lrej[j] == p) return true;
  return false;
}

}  // namespace

void accept_placement(State& st, Out& out, const CellToFill& cell, bool looked_ahead) {
  const Config& c = st.cfg;
  Board& b = st.work;
  if (looked_ahead) {
    for (int i = 1; i <= cell.nempty; ++i) {
      if (st.lscar[i] != 1 || st.nscl >= kScarceCap) continue;
      ++st.nscl;
      st.iscl[st.nscl] = b.npl;
      st.kscl[st.nscl] = cell.ise[i];
    }
  }
  int32_t matched = 0, mismatched = 0;
  cell_edge_count(cell.ix, cell.iy, matched, mismatched, b, c.nx, c.ny);
  st.nscore += matched;
  if (st.nscore > st.nbest) {
    copy_live_board(c, b.npl, b, st.best);
    st.best.npl = b.npl;
    st.nbest = st.nscore;
    st.xmbest = static_cast<float>(st.moves);
    if (c.iverb >= 1) {
      out.both(format_lines(layouts::summary, {st.nscore, b.npl, st.ntest, st.moves}));
      const EdgeCounts edges = board_edges(c, st.best);
      st.nbad = edges.mismatched;  // a board report leaves its mismatched count in nbad
      board_report(out, c, st.best, edges);
    }
  }
  st.iok = kPlaced;
}

int dispatch_pass(State& st, Out& out, const CellToFill& cell) {
  // Hints stacked on one cell can leave more slots in use than cells taken;
  // a pass never writes a slot past the tables.
  if (st.work.npl >= kRows) {
    st.iok = kNotPlaced;
    return 0;
  }
  switch (cell.ncon) {
    case 4: return placement_pass(st, out, cell, 4);
    case 3: return placement_pass(st, out, cell, 3);
    case 2: return placement_pass(st, out, cell, 2);
    default: return placement_pass_one(st, out, cell);
  }
}

int placement_pass(State& st, Out& out, const CellToFill& cell, int known) {
  PassWork w;
  PieceSet members;
  class_set(st, cell_class(st, cell), members);
  if (set_count_upto(members, 1) == 0) {
    st.iok = kNotPlaced;
    return w.nrej;
  }
  const FitTest fit(cell.nfi, cell.nop, known);
  PieceSet fitting;
  fit.fitting(st, members, fitting);
  int ncand = 0;
  int32_t* const lcand = st.lcand;
  for_each_member(fitting, [&](int p) { lcand[++ncand] = p; });
  st.ncand = ncand;
  if (ncand == 0) {
    st.iok = kNotPlaced;
    return w.nrej;
  }
  w.ncur = st.lcand[random_index(st, st.ncand)];
  for (;;) {
    int kedge = 0;  // the side of the piece on trial turned towards the first constraint
    for (int rot = 3; rot >= 0; --rot)
      if (fit.fits(st.nzp[w.ncur], rot)) kedge = turned_side(cell.nop[1], rot);
    assert(kedge != 0);  // every candidate fits in some rotation
    st.irot = quarter_turns(kedge, cell.nop[1]);
    const int slot = trial_place(st, w, cell);
    remove_from_classes(st, w.ncur);
    const bool shortcut = cell.nempty == 0 || st.ncand == 1;
    if (shortcut || !any_dead(st, cell, slot)) {
      accept_placement(st, out, cell, !shortcut);
      return w.nrej;
    }
    reject(st, w, cell);
    if (w.nrej >= st.ncand) {
      st.iok = kNotPlaced;
      return w.nrej;
    }
    int kept = 0;
    for (int m = 1; m <= st.ncand; ++m)
      if (!rejected(w, st.lcand[m])) st.lcand[++kept] = st.lcand[m];
    st.ncand = kept;
    w.ncur = st.lcand[random_index(st, st.ncand)];
    if (!(w.nrej < st.ncand)) {
      st.iok = kNotPlaced;
      return w.nrej;
    }
  }
}

int placement_pass_one(State& st, Out& out, const CellToFill& cell) {
  PassWork w;
  const int cls = cell_class(st, cell);
  PieceSet members;
  class_set(st, cls, members);
  const int count = set_count(members);
  if (count == 0) {
    st.iok = kNotPlaced;
    return w.nrej;
  }
  w.ncur = set_member(members, random_index(st, count));
  for (;;) {
    int kedge = 0;  // the side of the piece on trial turned towards the first constraint
    for (int k = 1; k <= 4; ++k)
      if (st.nzp[w.ncur][k] == cell.nfi[1]) {
        kedge = k;
        break;
      }
    assert(kedge != 0);  // every member of class nfi(1) shows nfi(1)
    st.irot = quarter_turns(kedge, cell.nop[1]);
    const int slot = trial_place(st, w, cell);
    remove_from_classes(st, w.ncur);
    const int left = class_count_now(st, cls);  // class count after the removal
    const bool shortcut = cell.nempty == 0 || left == 1;
    if (shortcut || !any_dead(st, cell, slot)) {
      accept_placement(st, out, cell, !shortcut);
      return w.nrej;
    }
    reject(st, w, cell);
    if (w.nrej >= left) {
      st.iok = kNotPlaced;
      return w.nrej;
    }
    st.ncand = 0;
    class_set(st, cls, members);
    for_each_member(members, [&](int p) {
      if (!rejected(w, p)) st.lcand[++st.ncand] = p;
    });
    w.ncur = st.lcand[random_index(st, st.ncand)];
    if (!(w.nrej < st.ncand)) {
      st.iok = kNotPlaced;
      return w.nrej;
    }
  }
}

}  // namespace vq
