#include "search/pass.h"

#include "base/random.h"
#include "board/board.h"
#include "board/edge_count.h"
#include "report/board_report.h"
#include "search/lookahead.h"

namespace vq {

namespace {

// The class that serves the cell: its first constraint's figure for an
// inner cell, the border class, or the corner class.
inline int cell_class(const State& st, const CellToFill& cell) {
  return cell.kcell == kInnerCell ? cell.nfi[1] : (cell.kcell == kBorderCell ? 0 : st.nclass - 1);
}

// Trial placement of ncur turned by irot into the next slot of the cell;
// returns the slot.
inline int trial_place(State& st, const CellToFill& cell) {
  place_piece(st, st.ncur, cell.ix, cell.iy, st.irot);
  const int slot = st.work.npl;
  st.wstamp[slot] = ++st.nstamp;
  if (st.wvalid == slot - 1) st.wvalid = slot;
  return slot;
}

// Look-ahead on every empty neighbour; true when one of them is dead.
inline bool any_dead(State& st, const CellToFill& cell, int slot) {
  bool dead = false;
  for (int i = 1; i <= cell.nempty; ++i) {
    look_ahead(st, cell, slot, i);
    if (st.ldead[i] == 1) dead = true;
  }
  return dead;
}

// Takes the rejected ncur back off the board; the class lists get it back.
inline void reject(State& st, const CellToFill& cell) {
  Board& b = st.work;
  st.lrej[++st.nrej] = st.ncur;
  b.npl -= 1;
  if (st.wvalid > b.npl) st.wvalid = b.npl;
  b.nboard[cell.ix][cell.iy] = 0;
  restore_to_classes(st, st.ncur);
}

inline int class_count_now(const State& st, int ic) {
  PieceSet members;
  class_set(st, ic, members);
  return set_count(members);
}

inline bool rejected(const State& st, int p) {
  for (int j = 1; j <= st.nrej; ++j)
    if (st.lrej[j] == p) return true;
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

void placement_pass(State& st, Out& out, const CellToFill& cell, int known) {
  st.nrej = 0;
  PieceSet members;
  class_set(st, cell_class(st, cell), members);
  if (set_count_upto(members, 1) == 0) {
    st.iok = kNotPlaced;
    return;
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
    return;
  }
  st.ncur = st.lcand[random_index(st, st.ncand)];
  for (;;) {
    for (int rot = 3; rot >= 0; --rot)
      if (fit.fits(st.nzp[st.ncur], rot)) st.kedge = turned_side(cell.nop[1], rot);
    st.irot = quarter_turns(st.kedge, cell.nop[1]);
    const int slot = trial_place(st, cell);
    remove_from_classes(st, st.ncur);
    const bool shortcut = cell.nempty == 0 || st.ncand == 1;
    if (shortcut || !any_dead(st, cell, slot)) {
      accept_placement(st, out, cell, !shortcut);
      return;
    }
    reject(st, cell);
    if (st.nrej >= st.ncand) {
      st.iok = kNotPlaced;
      return;
    }
    int kept = 0;
    for (int m = 1; m <= st.ncand; ++m)
      if (!rejected(st, st.lcand[m])) st.lcand[++kept] = st.lcand[m];
    st.ncand = kept;
    st.ncur = st.lcand[random_index(st, st.ncand)];
    if (!(st.nrej < st.ncand)) {
      st.iok = kNotPlaced;
      return;
    }
  }
}

void placement_pass_one(State& st, Out& out, const CellToFill& cell) {
  st.nrej = 0;
  const int cls = cell_class(st, cell);
  PieceSet members;
  class_set(st, cls, members);
  const int count = set_count(members);
  if (count == 0) {
    st.iok = kNotPlaced;
    return;
  }
  st.ncur = set_member(members, random_index(st, count));
  for (;;) {
    for (int k = 1; k <= 4; ++k)
      if (st.nzp[st.ncur][k] == cell.nfi[1]) {
        st.kedge = k;
        break;
      }
    st.irot = quarter_turns(st.kedge, cell.nop[1]);
    const int slot = trial_place(st, cell);
    remove_from_classes(st, st.ncur);
    const int left = class_count_now(st, cls);  // class count after the removal
    const bool shortcut = cell.nempty == 0 || left == 1;
    if (shortcut || !any_dead(st, cell, slot)) {
      accept_placement(st, out, cell, !shortcut);
      return;
    }
    reject(st, cell);
    if (st.nrej >= left) {
      st.iok = kNotPlaced;
      return;
    }
    st.ncand = 0;
    class_set(st, cls, members);
    for_each_member(members, [&](int p) {
      if (!rejected(st, p)) st.lcand[++st.ncand] = p;
    });
    st.ncur = st.lcand[random_index(st, st.ncand)];
    if (!(st.nrej < st.ncand)) {
      st.iok = kNotPlaced;
      return;
    }
  }
}

}  // namespace vq
