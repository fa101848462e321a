// Local mismatch counts and the piece moves of the later phases: inner
// swap, border swap, rotation to the best orientation, and their undo.
// Slots stay with their cells; pieces move between slots. Every move looks
// only at its cells and their neighbours and allocates nothing.
#pragma once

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

// Everything a move changed, as it was before the move.
struct MoveUndo {
  bool rotation;       // only p1, s1, row1 are used
  int p1, p2, s1, s2;  // pieces and the slots they were in
  int32_t row1[5], row2[5];
};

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

// out := in turned by r quarter turns clockwise (side k shows what side
// ((k - 1 - r) mod 4) + 1 showed). in and out may be the same row.
inline void turn_row(const int32_t in[5], int32_t out[5], int r) {
  const int32_t a[5] = {0, in[1], in[2], in[3], in[4]};
  for (int k = 1; k <= 4; ++k) out[k] = a[turned_side(k, r)];
}

inline void copy_row(const int32_t in[5], int32_t out[5]) {
  out[1] = in[1];
  out[2] = in[2];
  out[3] = in[3];
  out[4] = in[4];
}

// Turn of the border sides of the top-left cell onto those of border cell
// (x, y): 0 top row and (1,1), 1 right column and (nx,1), 2 bottom row and
// (nx,ny), 3 left column and (1,ny).
int orientation_index(const Config& c, int x, int y);

// Keeps, of the present row of slot s at cell (x, y) and its turns by 1, 3
// and 2 (tried in this order), the first one with the fewest mismatched
// sides.
void best_orientation(State& st, int s, int x, int y);

// The three moves on slots s1 and s2 of the working board. Each fills `u`
// and returns the local bad count after the move.
int inner_swap(State& st, int s1, int s2, MoveUndo& u);
int border_swap(State& st, int s1, int s2, MoveUndo& u);
int rotation(State& st, int s1, MoveUndo& u);

// Puts back what a move changed.
void undo_move(State& st, const MoveUndo& u);

// Kind of move for a first piece in (x, y): border cells give the border
// swap; inner cells draw once and give the inner swap when r < pperm,
// otherwise the rotation. Sets st.imove.
MoveKind choose_move(State& st, int x, int y);

enum class PartnerSearch { kFound, kGiveUp, kNoInnerPartner };

// Partner search of a swap of the piece in slot s1 at (x1, y1): `draw()`
// draws a candidate slot (one random draw), `taken(s2)` tells whether an
// earlier move already used it. Every draw counts towards kMaxPartnerDraws;
// the counted draws follow the rules of the kind of move: for an inner swap
// a draw of an inner-numbered piece (kNoInnerPartner after more than
// kMaxCountedDraws of them), for a border swap a draw of another slot
// (kGiveUp after more than kMaxCountedDraws). On kFound, s2 is the partner.
template <class Draw, class Taken>
PartnerSearch find_partner(const State& st, MoveKind kind, int s1, int x1, int y1, Draw draw, Taken taken, int& s2) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  int count = 0;
  for (int draws = 1;; ++draws) {
    s2 = draw();
    if (draws >= kMaxPartnerDraws) return PartnerSearch::kGiveUp;
    const int x2 = b.ixs[s2], y2 = b.iys[s2];
    if (kind == kInnerSwap) {
      if (taken(s2)) continue;
      if (b.nboard[x2][y2] <= c.nbord) continue;
      if (++count > kMaxCountedDraws) return PartnerSearch::kNoInnerPartner;
      if (s2 == s1) continue;
    } else {
      if (s2 == s1) continue;
      if (++count > kMaxCountedDraws) return PartnerSearch::kGiveUp;
      if (cell_kind(c, x2, y2) != cell_kind(c, x1, y1)) continue;
    }
    return PartnerSearch::kFound;
  }
}

}  // namespace vq
