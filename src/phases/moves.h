// Local mismatch counts and the piece moves of the later phases: inner
// swap, border swap, rotation to the best orientation, and their undo.
// Slots stay with their cells; pieces move between slots. Every move looks
// only at its cells and their neighbours and allocates nothing.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  const int dx = x1 - x2, dy = y1 - y2;  // cells of the board: no overflow
  return dx * dx + dy * dy == 1;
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
inline int orientation_index(const Config& c, int x, int y) {
  if (y == 1) return x == c.nx ? 1 : 0;
  if (y == c.ny) return x == 1 ? 3 : 2;
  return x == c.nx ? 1 : 3;  // right or left column
}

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
inline int try_inner_swap(State& st, int s1, int s2, TriedMove& m, const Facing* f1 = nullptr, const Facing* f2 = nullptr);
inline int try_border_swap(State& st, int s1, int s2, TriedMove& m, const Facing* f1 = nullptr, const Facing* f2 = nullptr);
inline int try_rotation(State& st, int s1, TriedMove& m, const Facing* f1 = nullptr);
// `u` (when not null) gets the undo record of the move.
inline void commit_move(State& st, const TriedMove& m, MoveUndo* u);
inline void revert_move(State& st, const TriedMove& m);

// The tried moves and what they are made of, inline where the phases use
// them.
namespace moves_detail {

// A packed row (pack_row) turned by r quarter turns clockwise: a rotation
// by 8 r bits.
inline uint32_t turned(uint32_t v, int r) { return std::rotl(v, 8 * r); }

// The turns of a row by 1, 3 and 2 tried one after another from the row as
// it is: what it shows after 1, 1 + 2 and 1 + 2 + 3 quarter turns.
inline constexpr int kTriedTurns[3] = {1, 3, 2};

// Of a packed row and its turns by 1, 3 and 2 (tried in this order), the
// first one with the fewest bytes that differ from `want` under `mask`:
// kept := that row; returns its count.
[[gnu::always_inline]] inline int best_turn(uint32_t cur, uint32_t want, uint32_t mask, uint32_t& kept_out) {
  const uint32_t tried[4] = {cur, turned(cur, kTriedTurns[0]), turned(cur, kTriedTurns[1]), turned(cur, kTriedTurns[2])};
#if defined(__SSE2__)
  // all four at once: lane j counts the wrong bytes of tried[j]; the key
  // 4 count + j is smallest for the first trial with the fewest
  const __m128i v = _mm_set_epi32(static_cast<int>(tried[3]), static_cast<int>(tried[2]), static_cast<int>(tried[1]),
                                  static_cast<int>(tried[0]));
  const __m128i eq = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi32(static_cast<int>(mask))),
                                    _mm_set1_epi32(static_cast<int>(want)));
  __m128i n = _mm_andnot_si128(eq, _mm_set1_epi8(1));  // 1 in each wrong byte
  n = _mm_add_epi32(n, _mm_srli_epi32(n, 16));
  n = _mm_and_si128(_mm_add_epi32(n, _mm_srli_epi32(n, 8)), _mm_set1_epi32(0xff));
  __m128i key = _mm_or_si128(_mm_slli_epi32(n, 2), _mm_set_epi32(3, 2, 1, 0));
  // keys below 2^15 in the low half of each lane, the high half 0
  key = _mm_min_epi16(key, _mm_shuffle_epi32(key, 0x4e));
  key = _mm_min_epi16(key, _mm_shuffle_epi32(key, 0xb1));
  const int best = _mm_cvtsi128_si32(key);
  kept_out = tried[best & 3];
  return best >> 2;
#else
  int n[4];
  for (int j = 0; j < 4; ++j) n[j] = mismatched_bytes(tried[j], want, mask);
  uint32_t kept = cur;
  int best = n[0];
  for (int j = 1; j < 4; ++j)
    if (n[j] < best) {
      best = n[j];
      kept = tried[j];
    }
  kept_out = kept;
  return best;
#endif
}

// The best turn of the packed word `cur` placed at a cell that reads f.
[[gnu::always_inline]] inline int packed_best_turn(uint32_t cur, const Facing& f, uint32_t& kept) {
  return best_turn(cur, f.want, f.mask, kept);
}

// What (x, y) reads: `known` when given (checked in debug builds), else
// taken from the words.
[[gnu::always_inline]] inline Facing reading(const State& st, int x, int y, const Facing* known) {
  if (known == nullptr) return facing(st, x, y);
  assert(*known == facing(st, x, y));
  return *known;
}

// Exchanges the pieces of slots s1 and s2 (cells and islot) and records
// them in the undo data; the rows are left to the caller.
[[gnu::always_inline]] inline void exchange_pieces(State& st, int s1, int s2, MoveUndo& u) {
  Board& b = st.work;
  int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  u.s1 = s1;
  u.s2 = s2;
  u.p1 = b.nboard[x1][y1];
  u.p2 = b.nboard[x2][y2];
  u.i1 = b.islot[u.p1];
  u.i2 = b.islot[u.p2];
  b.nboard[x1][y1] = u.p2;
  b.nboard[x2][y2] = u.p1;
  b.islot[u.p2] = s1;
  b.islot[u.p1] = s2;
}

// local_bad on the packed words, for two cells that show a tried move.
[[gnu::always_inline]] inline int packed_local_bad(const State& st, int x1, int y1, int x2, int y2) {
  int n = packed_bad(st, x1, y1) + packed_bad(st, x2, y2);
  if (adjacent(x1, y1, x2, y2)) {
    const int k = side_towards(x1, y1, x2, y2);
    if ((st.wcell[x1][y1] >> (8 * (k - 1)) & 0xffu) != (st.wcell[x2][y2] >> (8 * (opposite(k) - 1)) & 0xffu)) --n;
  }
  return n;
}

}  // namespace moves_detail

inline int try_inner_swap(State& st, int s1, int s2, TriedMove& m, const Facing* f1, const Facing* f2) {
  const Board& b = st.work;
  assert(st.wpacked);
  const int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  const uint32_t w1 = st.wcell[x1][y1], w2 = st.wcell[x2][y2];
  m.s1 = s1;
  m.s2 = s2;
  m.w1 = w1;
  m.w2 = w2;
  uint32_t k1, k2;
  if (!adjacent(x1, y1, x2, y2)) {  // neither cell reads the other: both read what they read before
    const int n1 = moves_detail::packed_best_turn(w2, moves_detail::reading(st, x1, y1, f1), k1);
    const int n2 = moves_detail::packed_best_turn(w1, moves_detail::reading(st, x2, y2, f2), k2);
    st.wcell[x1][y1] = k1;
    st.wcell[x2][y2] = k2;
    return n1 + n2;
  }
  // each piece keeps its orientation at first, then turns to its best one
  // (the second search sees the first piece's final word)
  st.wcell[x1][y1] = w2;
  st.wcell[x2][y2] = w1;
  moves_detail::packed_best_turn(w2, facing(st, x1, y1), k1);
  st.wcell[x1][y1] = k1;
  moves_detail::packed_best_turn(w1, facing(st, x2, y2), k2);
  st.wcell[x2][y2] = k2;
  return moves_detail::packed_local_bad(st, x1, y1, x2, y2);
}

inline int try_border_swap(State& st, int s1, int s2, TriedMove& m, const Facing* f1, const Facing* f2) {
  const Board& b = st.work;
  assert(st.wpacked);
  const int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  const int o1 = orientation_index(st.cfg, x1, y1), o2 = orientation_index(st.cfg, x2, y2);
  const uint32_t w1 = st.wcell[x1][y1], w2 = st.wcell[x2][y2];
  m.s1 = s1;
  m.s2 = s2;
  m.w1 = w1;
  m.w2 = w2;
  const uint32_t k1 = moves_detail::turned(w2, quarter_turns(o2, o1)), k2 = moves_detail::turned(w1, quarter_turns(o1, o2));
  if (!adjacent(x1, y1, x2, y2)) {
    const Facing r1 = moves_detail::reading(st, x1, y1, f1), r2 = moves_detail::reading(st, x2, y2, f2);
    st.wcell[x1][y1] = k1;
    st.wcell[x2][y2] = k2;
    return mismatched_bytes(k1, r1.want, r1.mask) + mismatched_bytes(k2, r2.want, r2.mask);
  }
  st.wcell[x1][y1] = k1;
  st.wcell[x2][y2] = k2;
  return moves_detail::packed_local_bad(st, x1, y1, x2, y2);
}

inline int try_rotation(State& st, int s1, TriedMove& m, const Facing* f1) {
  const Board& b = st.work;
  assert(st.wpacked);
  const int x1 = b.ixs[s1], y1 = b.iys[s1];
  const uint32_t cur = st.wcell[x1][y1];
  m.s1 = s1;
  m.s2 = 0;
  m.w1 = cur;
  uint32_t kept;
  const int n = moves_detail::packed_best_turn(cur, moves_detail::reading(st, x1, y1, f1), kept);
  st.wcell[x1][y1] = kept;
  return n;
}

inline void commit_move(State& st, const TriedMove& m, MoveUndo* u) {
  Board& b = st.work;
  assert(st.wpacked && m.s1 != 0);
  const int x1 = b.ixs[m.s1], y1 = b.iys[m.s1];
  if (u != nullptr) {
    u->s1 = m.s1;
    u->s2 = m.s2;
    u->w1 = m.w1;
    u->w2 = m.w2;
  }
  if (m.s2 == 0) {
    const uint32_t k = st.wcell[x1][y1];
    if (k != m.w1) unpack_row(k, b.nz[m.s1]);
    assert(packed_cell_matches(st, x1, y1));
    return;
  }
  const int x2 = b.ixs[m.s2], y2 = b.iys[m.s2];
  if (u != nullptr) {
    moves_detail::exchange_pieces(st, m.s1, m.s2, *u);
  } else {
    const int p1 = b.nboard[x1][y1], p2 = b.nboard[x2][y2];
    b.nboard[x1][y1] = p2;
    b.nboard[x2][y2] = p1;
    b.islot[p2] = m.s1;
    b.islot[p1] = m.s2;
  }
  unpack_row(st.wcell[x1][y1], b.nz[m.s1]);
  unpack_row(st.wcell[x2][y2], b.nz[m.s2]);
  assert(packed_cell_matches(st, x1, y1) && packed_cell_matches(st, x2, y2));
}

inline void revert_move(State& st, const TriedMove& m) {
  const Board& b = st.work;
  assert(st.wpacked && m.s1 != 0);
  st.wcell[b.ixs[m.s1]][b.iys[m.s1]] = m.w1;
  if (m.s2 != 0) st.wcell[b.ixs[m.s2]][b.iys[m.s2]] = m.w2;
  assert(packed_cell_matches(st, b.ixs[m.s1], b.iys[m.s1]));
  assert(m.s2 == 0 || packed_cell_matches(st, b.ixs[m.s2], b.iys[m.s2]));
}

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
