#include "search/pass.h"

#include <algorithm>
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
  int32_t ncur = 0;      // the piece on trial
  int32_t nrej = 0;      // pieces tried and rejected
  PieceSet cand;         // the candidates not yet rejected, in their order
  int32_t ncand = 0;     // their number
  // What the empty neighbours ask besides the cell (needs[1..nempty]),
  // each collected on the first look-ahead of the pass that reaches it
  // (bit i of needs_known).
  unsigned needs_known = 0;
  NeighbourNeeds needs[4];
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
  return st.work.npl;
}

// Look-ahead on the empty neighbours in order, up to the first dead one:
// true when there is one; otherwise bit i of `scarce` set for each scarce
// neighbour i.
// A test with pieces on the board outside their slots (wloose) can see a
// neighbour's needs change with the piece on trial (a piece on trial that
// is on the board elsewhere moves that cell's slot entry): it asks the
// plain look-ahead.
inline bool any_dead(State& st, PassWork& w, const CellToFill& cell, int slot, unsigned& scarce) {
  scarce = 0;
  for (int i = 1; i <= cell.nempty; ++i) {
    NeighbourVerdict v;
    if (st.wloose) {
      v = look_ahead(st, cell, slot, i);
    } else {
      if ((w.needs_known >> i & 1) == 0) {
        neighbour_needs(st, cell, i, w.needs[i]);
        w.needs_known |= 1u << i;
      }
      v = look_ahead(st, w.needs[i], st.work.nz[slot][cell.ise[i]]);
    }
    assert(v == look_ahead(st, cell, slot, i));  // the plain look-ahead agrees
    if (v == kDeadNeighbour) return true;
    if (v == kScarceNeighbour) scarce |= 1u << i;
  }
  return false;
}

// Puts the piece on trial down turned by irot and, unless `shortcut`, asks
// the look-ahead; accepts it (true), or takes it back off the board and
// gives the class lists it back (false).
inline bool try_piece(State& st, Out& out, PassWork& w, const CellToFill& cell, int irot, bool shortcut) {
  st.irot = irot;
  const int slot = trial_place(st, w, cell);
  remove_from_classes(st, w.ncur);
  unsigned scarce = 0;
  if (shortcut || !any_dead(st, w, cell, slot, scarce)) {
    accept_placement(st, out, cell, scarce);
    return true;
  }
  Board& b = st.work;
  ++w.nrej;
  b.npl -= 1;
  if (st.wvalid > b.npl) st.wvalid = b.npl;
  b.nboard[cell.ix][cell.iy] = 0;
  restore_to_classes(st, w.ncur);
  return false;
}

// The rejected piece on trial out of the candidates.
inline void drop_candidate(PassWork& w) {
  w.cand[w.ncur >> 6] &= ~(uint64_t{1} << (w.ncur & 63));
  --w.ncand;
  assert(w.ncand == set_count_upto(w.cand, kRows));
}

// The candidates of a cell with Known entries, the members of its class
// that fit them in some rotation, and their number.
template <int Known>
inline int candidates(const State& st, const CellToFill& cell, PieceSet out) {
  PieceSet members;
  class_set(st, cell_class(st, cell), members);
  if (!st.figures_in_range) {
    FitTest(cell.nfi, cell.nop, Known).fitting(st, members, out);
    return static_cast<int>(set_count_upto(out, kRows));
  }
  const int n = fitting_by_pairs<Known>(st, cell.nfi, cell.nop, members, out);
#ifndef NDEBUG
  PieceSet plain;
  FitTest(cell.nfi, cell.nop, Known).fitting(st, members, plain);
  assert(std::equal(plain, plain + kPieceWords, out));
#endif
  return n;
}

template <int Known>
int pass_with_known_sides(State& st, Out& out, const CellToFill& cell) {
  PassWork w;
  // (an empty class leaves no candidate)
  w.ncand = candidates<Known>(st, cell, w.cand);
  if (w.ncand == 0) {
    st.iok = kNotPlaced;
    return w.nrej;
  }
  w.ncur = set_member(w.cand, random_index(st, w.ncand));
  for (;;) {
    const int irot = first_fitting_rotation<Known>(st.nzp[w.ncur], cell.nfi, cell.nop);
    assert(irot >= 0);  // every candidate fits in some rotation
    if (try_piece(st, out, w, cell, irot, cell.nempty == 0 || w.ncand == 1)) return w.nrej;
    if (w.nrej >= w.ncand) {
      st.iok = kNotPlaced;
      return w.nrej;
    }
    drop_candidate(w);
    w.ncur = set_member(w.cand, random_index(st, w.ncand));
    if (!(w.nrej < w.ncand)) {
      st.iok = kNotPlaced;
      return w.nrej;
    }
  }
}

// The working board becomes the best board of the test (seldom: out of
// the way of the placements).
[[gnu::cold, gnu::noinline]] void new_best_board(State& st, Out& out) {
  const Config& c = st.cfg;
  const Board& b = st.work;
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

}  // namespace

void accept_placement(State& st, Out& out, const CellToFill& cell, unsigned scarce) {
  const Config& c = st.cfg;
  Board& b = st.work;
  for (int i = 1; i <= cell.nempty; ++i) {
    if ((scarce >> i & 1) == 0 || st.nscl >= kScarceCap) continue;
    ++st.nscl;
    st.iscl[st.nscl] = b.npl;
    st.kscl[st.nscl] = cell.ise[i];
  }
  // The piece fits every entry, so each neighbour that holds a piece
  // matches it: all entries but the kcell border ones. Unless a piece on
  // the board outside its slot (wloose) is the one placed, whose slot entry
  // then moves and changes what that other cell shows: count then.
  int32_t matched = 0, mismatched = 0;
  if (st.wloose) {
    cell_edge_count(cell.ix, cell.iy, matched, mismatched, b, c.nx, c.ny);
  } else {
    matched = cell.ncon - cell.kcell;
#ifndef NDEBUG
    int32_t counted = 0;
    cell_edge_count(cell.ix, cell.iy, counted, mismatched, b, c.nx, c.ny);
    assert(counted == matched && mismatched == 0);
#endif
  }
  st.nscore += matched;
  if (st.nscore > st.nbest) new_best_board(st, out);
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
  switch (known) {
    case 4: return pass_with_known_sides<4>(st, out, cell);
    case 3: return pass_with_known_sides<3>(st, out, cell);
    default: return pass_with_known_sides<2>(st, out, cell);
  }
}

int placement_pass_one(State& st, Out& out, const CellToFill& cell) {
  PassWork w;
  const int cls = cell_class(st, cell);
  class_set(st, cls, w.cand);
  const int count = set_count(w.cand);
  if (count == 0) {
    st.iok = kNotPlaced;
    return w.nrej;
  }
  w.ncand = count;
  w.ncur = set_member(w.cand, random_index(st, count));
  for (;;) {
    int kedge = 0;  // the side of the piece on trial turned towards the first constraint
    for (int k = 1; k <= 4; ++k)
      if (st.nzp[w.ncur][k] == cell.nfi[1]) {
        kedge = k;
        break;
      }
    assert(kedge != 0);  // every member of class nfi(1) shows nfi(1)
    // The class without the piece on trial: the rejected ones are back.
    const int left = count - 1;
    if (try_piece(st, out, w, cell, quarter_turns(kedge, cell.nop[1]), cell.nempty == 0 || left == 1))
      return w.nrej;
    if (w.nrej >= left) {
      st.iok = kNotPlaced;
      return w.nrej;
    }
    drop_candidate(w);  // the class list without the rejected pieces
    w.ncur = set_member(w.cand, random_index(st, w.ncand));
    if (!(w.nrej < w.ncand)) {
      st.iok = kNotPlaced;
      return w.nrej;
    }
  }
}

}  // namespace vq
