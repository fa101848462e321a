// Local mismatch counts and the piece moves of the later phases: inner
// swap, border swap, rotation to the best orientation, and their undo.
// Slots stay with their cells; pieces move between slots. Every move looks
// only at its cells and their neighbours and allocates nothing.
#pragma once

#include <bit>
#include <cassert>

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

// Packed cell words (TestData::wcell) for the later phases. A phase whose
// working board is full, with one slot per cell and every piece in the
// slot its entry names (so each row is read by its own cell only) and
// figures 0..255, fills them at its start and sets wpacked; the moves and
// their undo then keep them, and the counts read one word per neighbour
// instead of board, slot and row. Otherwise the counts read the board as
// it is.
void start_packed_cells(State& st);
// True when every word of the board equals the packed row its cell reads
// (checked by the tests and, in debug builds, by every count).
bool packed_cells_match(const State& st);
// The same for cell (x, y) and its neighbours.
bool packed_cell_matches(const State& st, int x, int y);
// Packed words for the duration of a later phase.
struct PackedCells {
  State& st;
  explicit PackedCells(State& s) : st(s) { start_packed_cells(st); }
  ~PackedCells() { st.wpacked = false; }
  PackedCells(const PackedCells&) = delete;
  PackedCells& operator=(const PackedCells&) = delete;
};

// The word of cell (x, y) anew from the row it reads.
inline void repack_cell(State& st, int x, int y) {
  const Board& b = st.work;
  st.wcell[x][y] = pack_row(b.nz[b.islot[b.nboard[x][y]]]);
}

// The bytes of the sides of (x, y) that face a cell of the board: those of
// its column (sides 2 and 4) and those of its row (sides 1 and 3), from the
// tables start_packed_cells fills.
inline uint32_t inside_mask(const State& st, int x, int y) { return st.wcolmask[x] & st.wrowmask[y]; }

// What the neighbours of (x, y) show towards it, packed like a row: the
// cell above shows its side 3, the one to the right its side 4, and so on.
inline uint32_t facing_word(const State& st, int x, int y) {
  if constexpr (std::endian::native == std::endian::little) {
    // byte k - 1 of a word is the byte at offset k - 1: one byte load each
    const auto* w = reinterpret_cast<const uint8_t*>(&st.wcell[0][0]);
    constexpr int kCol = 4 * (kMaxSide + 2);  // bytes from one column to the next
    const int at = kCol * x + 4 * y;
    return uint32_t{w[at - 4 + 2]} | uint32_t{w[at + kCol + 3]} << 8 | uint32_t{w[at + 4]} << 16 |
           uint32_t{w[at - kCol + 1]} << 24;
  } else {
    const auto& w = st.wcell;
    return (w[x][y - 1] >> 16 & 0xffu) | (w[x + 1][y] >> 24) << 8 | (w[x][y + 1] & 0xffu) << 16 |
           (w[x - 1][y] >> 8 & 0xffu) << 24;
  }
}

// Bytes of `want` (under `mask`) that differ from those of v.
inline int mismatched_bytes(uint32_t v, uint32_t want, uint32_t mask) {
  const uint32_t d = (v ^ want) & mask;
  const uint32_t nonzero = ((d & 0x7f7f7f7fu) + 0x7f7f7f7fu) | d;
  return static_cast<int>(((nonzero & 0x80808080u) >> 7) * 0x01010101u >> 24);
}

// Mismatched sides of cell (x, y) as the packed words show them.
inline int packed_bad(const State& st, int x, int y) {
  return mismatched_bytes(st.wcell[x][y], facing_word(st, x, y), inside_mask(st, x, y));
}

// What cell (x, y) reads for its count and its orientation search on packed
// words: the bytes of its sides that face the board (mask) and the figures
// its neighbours show towards it there (want). A move of the cell's own
// piece, or of pieces not next to it, leaves it as it is.
struct Facing {
  uint32_t want = 0, mask = 0;
};
inline Facing facing(const State& st, int x, int y) {
  const uint32_t mask = inside_mask(st, x, y);
  return {facing_word(st, x, y) & mask, mask};
}
inline bool operator==(const Facing& a, const Facing& b) { return a.want == b.want && a.mask == b.mask; }

// Mismatched sides of cell (x, y) of the working board; 0 when empty.
inline int bad(const State& st, int x, int y) {
  if (st.wpacked) {
    assert(packed_cell_matches(st, x, y));
    return packed_bad(st, x, y);
  }
  return cell_bad(st.work, x, y, st.cfg.nx, st.cfg.ny);
}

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

// bad(x, y); on packed words f := what the cell reads, for a tried move of
// its piece.
inline int bad(const State& st, int x, int y, Facing& f) {
  if (!st.wpacked) return bad(st, x, y);
  assert(packed_cell_matches(st, x, y));
  f = facing(st, x, y);
  return mismatched_bytes(st.wcell[x][y], f.want, f.mask);
}

// local_bad(st, bad1, ...); f2 as in bad(st, x2, y2, f2) when the cells are
// not adjacent.
inline int local_bad(const State& st, int bad1, int x1, int y1, int x2, int y2, Facing& f2) {
  if (adjacent(x1, y1, x2, y2)) return pair_bad_count(st, x1, y1, x2, y2);
  return bad1 + bad(st, x2, y2, f2);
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

// A move tried on the packed words alone (wpacked): the words of its cells
// show the move, the board, slot entries and rows do not yet. A phase that
// judges the move before anything else reads the board then either carries
// it out (commit_move, which can fill an undo record as the move would) or
// takes the words back (revert_move), instead of moving and undoing.
struct TriedMove {
  int32_t s1 = 0, s2 = 0;  // the slots; s2 = 0 for a rotation, s1 = 0 for no move
  uint32_t w1 = 0, w2 = 0; // the words of their cells before the move
};
// The three moves tried; each returns the local bad count after the move,
// as inner_swap, border_swap and rotation do. f1 and f2 (when not null):
// what the cells of s1 and s2 read before the move (bad(st, x, y, f)),
// used when the cells are not adjacent.
int try_inner_swap(State& st, int s1, int s2, TriedMove& m, const Facing* f1 = nullptr, const Facing* f2 = nullptr);
int try_border_swap(State& st, int s1, int s2, TriedMove& m, const Facing* f1 = nullptr, const Facing* f2 = nullptr);
int try_rotation(State& st, int s1, TriedMove& m, const Facing* f1 = nullptr);
// `u` (when not null) gets the undo record of the move.
void commit_move(State& st, const TriedMove& m, MoveUndo* u);
void revert_move(State& st, const TriedMove& m);

// Kind of move for a first piece in (x, y): border cells give the border
// swap; inner cells draw once and give the inner swap when r < pperm,
// otherwise the rotation.
MoveKind choose_move(State& st, int x, int y);
// The same for a first piece in a cell of kind `cell`.
inline MoveKind choose_move(State& st, CellKind cell) {
  if (cell != kInnerCell) return kBorderSwap;
  const float r = random_draw(st);
  return r < st.cfg.pperm ? kInnerSwap : kRotation;
}

}  // namespace vq
