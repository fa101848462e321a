// Local mismatch counts and the piece moves of the later phases: inner
// swap, border swap, rotation to the best orientation, and their undo.
// Slots stay with their cells; pieces move between slots. Every move looks
// only at its cells and their neighbours and allocates nothing.
#pragma once

#include "base/geometry.h"
#include "base/random.h"
#include "base/state.h"
#include "board/board.h"
#include "board/edge_count.h"

namespace vq {

// Kinds of move: an inner piece swapped with another inner piece, an inner
// piece turned, a border piece swapped with a border piece of its kind.
enum MoveKind : int {
  kInnerSwap = 1,
  kRotation = 2,
  kBorderSwap = 3,
};

// Bound on the partner draws of one move (counted or not).
inline constexpr int kMaxPartnerDraws = 100000;
// Counted partner draws after which a partner search fails.
inline constexpr int kMaxCountedDraws = 1000;
// Moves given up at kMaxPartnerDraws in a row, with no move carried out in
// between, after which a later phase ends as at its move limit: no move can
// then be found at all (the only movable piece sits in a border cell).
inline constexpr int kMaxGiveUps = 100;

// Mismatched sides of cell (x, y) of the working board; 0 when empty.
inline int bad(const State& st, int x, int y) { return cell_bad(st.work, x, y, st.cfg.nx, st.cfg.ny); }

inline bool adjacent(int x1, int y1, int x2, int y2) {
  int dx = x1 > x2 ? x1 - x2 : x2 - x1, dy = y1 > y2 ? y1 - y2 : y2 - y1;
  return (dx == 0 && dy == 1) || (dy == 0 && dx == 1);
}

// Distinct mismatched sides around two adjacent cells.
int pair_bad_count(const State& st, int x1, int y1, int x2, int y2);

// pair_bad_count for adjacent cells, otherwise the sum of both bad counts.
inline int local_bad(const State& st, int x1, int y1, int x2, int y2) {
  if (adjacent(x1, y1, x2, y2)) return pair_bad_count(st, x1, y1, x2, y2);
  return bad(st, x1, y1) + bad(st, x2, y2);
}

// local_bad when bad(x1, y1) is known to be bad1.
inline int local_bad(const State& st, int bad1, int x1, int y1, int x2, int y2) {
  if (adjacent(x1, y1, x2, y2)) return pair_bad_count(st, x1, y1, x2, y2);
  return bad1 + bad(st, x2, y2);
}

// Turn of the border sides of the top-left cell onto those of border cell
// (x, y): 0 top row and (1,1), 1 right column and (nx,1), 2 bottom row and
// (nx,ny), 3 left column and (1,ny).
int orientation_index(const Config& c, int x, int y);

// Keeps, of the present row of slot s at cell (x, y) and its turns by 1, 3
// and 2 (tried in this order), the first one with the fewest mismatched
// sides. Returns the mismatched count of the cell after, or -1 when the
// cell's count does not read row s (no piece there, or one whose slot is
// another): the row is then left as it is.
int best_orientation(State& st, int s, int x, int y);

// The three moves on slots s1 and s2 of the working board. Each fills `u`
// (MoveUndo, base/state.h) and returns the local bad count after the move.
int inner_swap(State& st, int s1, int s2, MoveUndo& u);
int border_swap(State& st, int s1, int s2, MoveUndo& u);
int rotation(State& st, int s1, MoveUndo& u);

// Puts back what a move changed: exactly what a copy of the board taken
// before the move would restore.
void undo_move(State& st, const MoveUndo& u);

// Kind of move for a first piece in (x, y): border cells give the border
// swap; inner cells draw once and give the inner swap when r < pperm,
// otherwise the rotation.
MoveKind choose_move(State& st, int x, int y);

enum class PartnerSearch { kFound, kGiveUp, kDrawBound, kNoInnerPartner };

// Draws of a partner search taken one at a time before the search looks up
// what every index means once and goes on four draws at a time.
inline constexpr int kDirectDraws = 32;

// Partner search of a swap of the piece in slot s1 at (x1, y1). Each draw
// is an index into the table's n entries (one random draw) and
// `slot_of(index)` the candidate slot; `taken(s2)` tells whether an earlier
// move already used it. Every draw counts towards kMaxPartnerDraws; the
// counted draws follow the rules of the kind of move: for an inner swap a
// draw of an inner-numbered piece not taken (kNoInnerPartner after more than
// kMaxCountedDraws of them), for a border swap a draw of another slot
// (kGiveUp after more than kMaxCountedDraws). kDrawBound when all
// kMaxPartnerDraws draws found nothing. On kFound, s2 is the partner;
// otherwise the slot of the last draw.
//
// Neither the board nor `taken` changes during a search, so what a draw
// means depends on its index alone: 0 not counted, 1 counted and drawn
// again, 2 the partner. A search still going after kDirectDraws draws
// tabulates that for all n indices and computes the next four generator
// states at once from the present one, which takes the chain of
// multiplications out of each draw; the draws are still judged one by one
// in order, and st.iseed is the state of the last one used.
template <class SlotOf, class Taken>
PartnerSearch find_partner(State& st, const IndexTable& t, MoveKind kind, int s1, int x1, int y1, SlotOf slot_of,
                           Taken taken, int& s2) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  const int kind1 = cell_kind(c, x1, y1);
  auto meaning = [&](int idx) -> int {
    const int q = slot_of(idx);
    if (kind == kInnerSwap) {
      if (taken(q) || b.nboard[b.ixs[q]][b.iys[q]] <= c.nbord) return 0;
      return q == s1 ? 1 : 2;
    }
    if (q == s1) return 0;
    return cell_kind(c, b.ixs[q], b.iys[q]) != kind1 ? 1 : 2;
  };
  const PartnerSearch overflow = kind == kInnerSwap ? PartnerSearch::kNoInnerPartner : PartnerSearch::kGiveUp;
  int32_t s = st.iseed;
  int draws = 0, count = 0;
  auto end = [&](int idx, PartnerSearch r) {
    st.iseed = s;
    s2 = slot_of(idx);
    return r;
  };
  while (draws < kDirectDraws) {
    s = next_seed(s);
    const int idx = t.index(s);
    if (++draws >= kMaxPartnerDraws) return end(idx, PartnerSearch::kDrawBound);
    const int m = meaning(idx);
    if (m == 0) continue;
    if (++count > kMaxCountedDraws) return end(idx, overflow);
    if (m == 2) return end(idx, PartnerSearch::kFound);
  }
  uint8_t* const what = st.pcat;
  int n0 = 0, n1 = 0, first0 = 0, last0 = 0, first1 = 0, last1 = 0;
  bool partner = false;
  for (int i = 1; i <= t.n; ++i) {
    const int m = meaning(i);
    what[i] = static_cast<uint8_t>(m);
    if (m == 0) {
      if (n0++ == 0) first0 = i;
      last0 = i;
    } else if (m == 1) {
      if (n1++ == 0) first1 = i;
      last1 = i;
    } else {
      partner = true;
    }
  }
  // No partner among the indices, and the counted ones (or the others) in
  // one run of indices, that is one range of states: the search ends by its
  // count or by its bound, and eight draws at a time only need to be
  // counted until the end falls among them.
  const bool run1 = n1 == 0 || last1 - first1 + 1 == n1, run0 = last0 - first0 + 1 == n0;
  if (!partner && (run1 || run0)) {
    auto state_at = [&](int k) { return k < 1 ? 0u : t.first[k]; };  // first state of index k + 1
    const uint32_t lo = run1 ? (n1 == 0 ? 0u : state_at(first1 - 1)) : state_at(first0 - 1);
    const uint32_t width = run1 ? (n1 == 0 ? 0u : state_at(last1) - lo) : state_at(last0) - lo;
    const uint32_t outside = run1 ? 0u : 1u;  // counted: inside the range, or outside it
    if (n1 == 0 || n0 == 0) {
      // every draw counted, or none: the end is known, the states between
      // are skipped
      const int left = n1 == 0 ? kMaxPartnerDraws - draws : std::min(kMaxPartnerDraws - draws, kMaxCountedDraws + 1 - count);
      s = skip_ahead(s, left);
      draws += left;
      return end(t.index(s), draws >= kMaxPartnerDraws ? PartnerSearch::kDrawBound : overflow);
    }
    {
      int draw_room = kMaxPartnerDraws - draws, count_room = kMaxCountedDraws - count;
      draws += take_counted_runs(s, lo, width, outside != 0, draw_room, count_room, count);
    }
    for (;;) {
      int32_t next[8];
      uint32_t counted[8];
      uint32_t total = 0;
      for (int j = 0; j < 8; ++j) {
        next[j] = mul_mod(kJump[j + 1], s);
        counted[j] = (static_cast<uint32_t>(next[j]) - lo < width ? 1u : 0u) ^ outside;
        total += counted[j];
      }
      if (draws + 8 < kMaxPartnerDraws && count + static_cast<int>(total) <= kMaxCountedDraws) {
        draws += 8;
        count += static_cast<int>(total);
        s = next[7];
        continue;
      }
      for (int j = 0; j < 8; ++j) {
        s = next[j];
        if (++draws >= kMaxPartnerDraws) return end(t.index(s), PartnerSearch::kDrawBound);
        if (counted[j] != 0 && ++count > kMaxCountedDraws) return end(t.index(s), overflow);
      }
    }
  }
  for (;;) {
    const int32_t next[4] = {mul_mod(kJump[1], s), mul_mod(kJump[2], s), mul_mod(kJump[3], s), mul_mod(kJump[4], s)};
    const int idx[4] = {t.index(next[0]), t.index(next[1]), t.index(next[2]), t.index(next[3])};
    for (int j = 0; j < 4; ++j) {
      s = next[j];
      if (++draws >= kMaxPartnerDraws) return end(idx[j], PartnerSearch::kDrawBound);
      const int m = what[idx[j]];
      if (m == 0) continue;
      if (++count > kMaxCountedDraws) return end(idx[j], overflow);
      if (m == 2) return end(idx[j], PartnerSearch::kFound);
    }
  }
}

}  // namespace vq
