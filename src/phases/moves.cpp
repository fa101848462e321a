#include "phases/moves.h"

#include <cassert>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/random.h"
#include "board/board.h"

namespace vq {

int pair_bad_count(const State& st, int x1, int y1, int x2, int y2) {
  const Board& b = st.work;
  int n = bad(st, x1, y1) + bad(st, x2, y2);
  int p1 = b.nboard[x1][y1], p2 = b.nboard[x2][y2];
  if (p1 == 0 || p2 == 0) return n;
  const int k = side_towards(x1, y1, x2, y2);
  if (b.nz[b.islot[p1]][k] != b.nz[b.islot[p2]][opposite(k)]) --n;
  return n;
}

int orientation_index(const Config& c, int x, int y) {
  if (y == 1) return x == c.nx ? 1 : 0;
  if (y == c.ny) return x == 1 ? 3 : 2;
  return x == c.nx ? 1 : 3;  // right or left column
}

namespace {

// A packed row (pack_row) turned by r quarter turns clockwise: a rotation
// by 8 r bits.
inline uint32_t turned(uint32_t v, int r) { return r == 0 ? v : (v << (8 * r) | v >> (32 - 8 * r)); }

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

// best_orientation, expanded where the moves use it. When `watch` is a
// row, `watched` is set if a neighbour of the cell reads that row.
[[gnu::always_inline]] inline int turn_to_best(State& st, int s, int x, int y, const int32_t* watch = nullptr,
                                               bool* watched = nullptr) {
  const Board& b = st.work;
  int32_t* row = st.work.nz[s];
  if (st.wpacked) {  // every cell reads its own slot's row, and no other cell does
    assert(b.nz[b.islot[b.nboard[x][y]]] == row && packed_cell_matches(st, x, y));
    const uint32_t cur = st.wcell[x][y];
    const uint32_t mask = inside_mask(st, x, y);
    uint32_t kept = cur;
    const int best = best_turn(cur, facing_word(st, x, y) & mask, mask, kept);
    if (kept != cur) {
      unpack_row(kept, row);
      st.wcell[x][y] = kept;
    }
    return best;
  }
  const int p = b.nboard[x][y];
  // The cell's count reads another row (or none): no turn changes it.
  if (p == 0 || b.nz[b.islot[p]] != row) return -1;
  // The figures the occupied neighbours show towards the cell do not change
  // while the row turns (unless one of them is this very row).
  uint32_t want = 0, mask = 0, all = 0;
  bool self = false;
  for_each_neighbour(st.cfg.nx, st.cfg.ny, x, y, [&](int k, int xn, int yn) {
    const int q = b.nboard[xn][yn];
    if (q == 0) return;
    const int32_t* r = b.nz[b.islot[q]];
    if (r == row) self = true;
    if (watch != nullptr && r == watch) *watched = true;
    const uint32_t f = static_cast<uint32_t>(r[opposite(k)]);
    all |= f;
    want |= f << (8 * (k - 1));
    mask |= 0xffu << (8 * (k - 1));
  });
  all |= static_cast<uint32_t>(row[1]) | static_cast<uint32_t>(row[2]) | static_cast<uint32_t>(row[3]) |
         static_cast<uint32_t>(row[4]);
  if (self || all > 0xffu) {  // figures that do not fit a byte: side by side
    int32_t kept[5];
    copy_row(row, kept);
    int best = bad(st, x, y);
    for (int t = 1; t <= 3; ++t) {
      turn_row(row, row, t);
      int n = bad(st, x, y);
      if (n < best) {
        best = n;
        copy_row(row, kept);
      }
    }
    copy_row(kept, row);
    return best;
  }
  const uint32_t cur = pack_row(row);
  uint32_t kept = cur;
  const int best = best_turn(cur, want, mask, kept);
  if (kept != cur) unpack_row(kept, row);
  return best;
}

}  // namespace

int best_orientation(State& st, int s, int x, int y) { return turn_to_best(st, s, x, y); }

void start_packed_cells(State& st) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  st.wpacked = false;
  // one slot per cell: the cells' distinct slots below are then all slots
  if (b.npl != c.npuz) return;
  PieceSet seen = {};
  for (int x = 1; x <= c.nx; ++x)
    for (int y = 1; y <= c.ny; ++y) {
      const int p = b.nboard[x][y];
      if (p < 1 || p > c.npuz || (seen[p >> 6] >> (p & 63) & 1) != 0) return;
      seen[p >> 6] |= uint64_t{1} << (p & 63);
      const int s = b.islot[p];
      if (s < 1 || s > b.npl || b.ixs[s] != x || b.iys[s] != y) return;
      for (int k = 1; k <= 4; ++k)
        if (b.nz[s][k] < 0 || b.nz[s][k] > 0xff) return;
    }
  for (int x = 1; x <= c.nx; ++x)
    for (int y = 1; y <= c.ny; ++y) repack_cell(st, x, y);
  for (int x = 1; x <= c.nx; ++x) st.wcolmask[x] = 0x00ff00ffu | (x < c.nx ? 0xff00u : 0u) | (x > 1 ? 0xff000000u : 0u);
  for (int y = 1; y <= c.ny; ++y) st.wrowmask[y] = 0xff00ff00u | (y > 1 ? 0xffu : 0u) | (y < c.ny ? 0xff0000u : 0u);
  st.wpacked = true;
}

bool packed_cell_matches(const State& st, int x, int y) {
  const Board& b = st.work;
  bool ok = true;
  auto check = [&](int xc, int yc) {
    if (st.wcell[xc][yc] != pack_row(b.nz[b.islot[b.nboard[xc][yc]]])) ok = false;
  };
  check(x, y);
  for_each_neighbour(st.cfg.nx, st.cfg.ny, x, y, [&](int, int xn, int yn) { check(xn, yn); });
  return ok;
}

bool packed_cells_match(const State& st) {
  for (int x = 1; x <= st.cfg.nx; ++x)
    for (int y = 1; y <= st.cfg.ny; ++y)
      if (!packed_cell_matches(st, x, y)) return false;
  return true;
}

namespace {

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

// The same with the rows of both slots recorded.
[[gnu::always_inline]] inline void exchange(State& st, int s1, int s2, MoveUndo& u) {
  copy_row(st.work.nz[s1], u.row1);
  copy_row(st.work.nz[s2], u.row2);
  exchange_pieces(st, s1, s2, u);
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

}  // namespace

int try_inner_swap(State& st, int s1, int s2, TriedMove& m, const Facing* f1, const Facing* f2) {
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
    const int n1 = packed_best_turn(w2, reading(st, x1, y1, f1), k1);
    const int n2 = packed_best_turn(w1, reading(st, x2, y2, f2), k2);
    st.wcell[x1][y1] = k1;
    st.wcell[x2][y2] = k2;
    return n1 + n2;
  }
  // each piece keeps its orientation at first, then turns to its best one
  // (the second search sees the first piece's final word)
  st.wcell[x1][y1] = w2;
  st.wcell[x2][y2] = w1;
  packed_best_turn(w2, facing(st, x1, y1), k1);
  st.wcell[x1][y1] = k1;
  packed_best_turn(w1, facing(st, x2, y2), k2);
  st.wcell[x2][y2] = k2;
  return packed_local_bad(st, x1, y1, x2, y2);
}

int try_border_swap(State& st, int s1, int s2, TriedMove& m, const Facing* f1, const Facing* f2) {
  const Board& b = st.work;
  assert(st.wpacked);
  const int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  const int o1 = orientation_index(st.cfg, x1, y1), o2 = orientation_index(st.cfg, x2, y2);
  const uint32_t w1 = st.wcell[x1][y1], w2 = st.wcell[x2][y2];
  m.s1 = s1;
  m.s2 = s2;
  m.w1 = w1;
  m.w2 = w2;
  const uint32_t k1 = turned(w2, quarter_turns(o2, o1)), k2 = turned(w1, quarter_turns(o1, o2));
  if (!adjacent(x1, y1, x2, y2)) {
    const Facing r1 = reading(st, x1, y1, f1), r2 = reading(st, x2, y2, f2);
    st.wcell[x1][y1] = k1;
    st.wcell[x2][y2] = k2;
    return mismatched_bytes(k1, r1.want, r1.mask) + mismatched_bytes(k2, r2.want, r2.mask);
  }
  st.wcell[x1][y1] = k1;
  st.wcell[x2][y2] = k2;
  return packed_local_bad(st, x1, y1, x2, y2);
}

int try_rotation(State& st, int s1, TriedMove& m, const Facing* f1) {
  const Board& b = st.work;
  assert(st.wpacked);
  const int x1 = b.ixs[s1], y1 = b.iys[s1];
  const uint32_t cur = st.wcell[x1][y1];
  m.s1 = s1;
  m.s2 = 0;
  m.w1 = cur;
  uint32_t kept;
  const int n = packed_best_turn(cur, reading(st, x1, y1, f1), kept);
  st.wcell[x1][y1] = kept;
  return n;
}

void commit_move(State& st, const TriedMove& m, MoveUndo* u) {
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
    exchange_pieces(st, m.s1, m.s2, *u);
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

void revert_move(State& st, const TriedMove& m) {
  const Board& b = st.work;
  assert(st.wpacked && m.s1 != 0);
  st.wcell[b.ixs[m.s1]][b.iys[m.s1]] = m.w1;
  if (m.s2 != 0) st.wcell[b.ixs[m.s2]][b.iys[m.s2]] = m.w2;
  assert(packed_cell_matches(st, b.ixs[m.s1], b.iys[m.s1]));
  assert(m.s2 == 0 || packed_cell_matches(st, b.ixs[m.s2], b.iys[m.s2]));
}

int inner_swap(State& st, int s1, int s2, MoveUndo& u) {
  Board& b = st.work;
  const int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  if (st.wpacked) {  // the words change places and turn; the rows follow the words
    TriedMove m;
    const int after = try_inner_swap(st, s1, s2, m);
    commit_move(st, m, &u);
    return after;
  }
  exchange(st, s1, s2, u);
  copy_row(u.row2, b.nz[s1]);
  copy_row(u.row1, b.nz[s2]);
  // The count of the first cell stays valid through the turn of the second
  // piece unless a neighbour of the first cell reads the second piece's row
  // (the cells touch, or a piece stands on the board twice).
  bool reads_row2 = false;
  const int n1 = turn_to_best(st, s1, x1, y1, b.nz[s2], &reads_row2);
  const int n2 = turn_to_best(st, s2, x2, y2);
  if (n1 >= 0 && n2 >= 0 && !reads_row2) return n1 + n2;
  return local_bad(st, x1, y1, x2, y2);
}

int border_swap(State& st, int s1, int s2, MoveUndo& u) {
  Board& b = st.work;
  const int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  const int o1 = orientation_index(st.cfg, x1, y1), o2 = orientation_index(st.cfg, x2, y2);
  if (st.wpacked) {
    TriedMove m;
    const int after = try_border_swap(st, s1, s2, m);
    commit_move(st, m, &u);
    return after;
  }
  exchange(st, s1, s2, u);
  turn_row(u.row1, b.nz[s2], quarter_turns(o1, o2));
  turn_row(u.row2, b.nz[s1], quarter_turns(o2, o1));
  return local_bad(st, x1, y1, x2, y2);
}

int rotation(State& st, int s1, MoveUndo& u) {
  Board& b = st.work;
  int x1 = b.ixs[s1], y1 = b.iys[s1];
  u.s1 = s1;
  u.s2 = 0;
  if (st.wpacked) {
    TriedMove m;
    const int after = try_rotation(st, s1, m);
    commit_move(st, m, &u);
    return after;
  }
  copy_row(b.nz[s1], u.row1);
  const int n = turn_to_best(st, s1, x1, y1);
  return n >= 0 ? n : bad(st, x1, y1);
}

void undo_move(State& st, const MoveUndo& u) {
  [[maybe_unused]] const Config& c = st.cfg;
  Board& b = st.work;
  // The moves work on slots in use whose cells lie on the board and hold
  // pieces 1..npuz, so every part of a move is one a copy of the board has.
  assert(u.s1 >= 1 && u.s1 <= b.npl);
  if (u.s2 == 0) {  // a rotation changed the row only
    if (st.wpacked) {
      st.wcell[b.ixs[u.s1]][b.iys[u.s1]] = u.w1;
      unpack_row(u.w1, b.nz[u.s1]);
    } else {
      copy_row(u.row1, b.nz[u.s1]);
    }
    return;
  }
  assert(u.s2 >= 1 && u.s2 <= b.npl);
  assert(u.p1 >= 1 && u.p1 <= c.npuz && u.p2 >= 1 && u.p2 <= c.npuz);
  assert(b.ixs[u.s1] >= 1 && b.ixs[u.s1] <= c.nx && b.iys[u.s1] >= 1 && b.iys[u.s1] <= c.ny);
  assert(b.ixs[u.s2] >= 1 && b.ixs[u.s2] <= c.nx && b.iys[u.s2] >= 1 && b.iys[u.s2] <= c.ny);
  const int x1 = b.ixs[u.s1], y1 = b.iys[u.s1], x2 = b.ixs[u.s2], y2 = b.iys[u.s2];
  b.nboard[x2][y2] = u.p2;
  b.islot[u.p2] = u.i2;
  b.nboard[x1][y1] = u.p1;
  b.islot[u.p1] = u.i1;
  if (st.wpacked) {
    st.wcell[x1][y1] = u.w1;
    st.wcell[x2][y2] = u.w2;
    unpack_row(u.w2, b.nz[u.s2]);
    unpack_row(u.w1, b.nz[u.s1]);
    assert(packed_cell_matches(st, x1, y1) && packed_cell_matches(st, x2, y2));
  } else {
    copy_row(u.row2, b.nz[u.s2]);
    copy_row(u.row1, b.nz[u.s1]);
  }
}

MoveKind choose_move(State& st, int x, int y) { return choose_move(st, cell_kind(st.cfg, x, y)); }

}  // namespace vq
