#include "phases/moves.h"

#include <cassert>
#include <cstdint>

#include "base/random.h"
#include "board/board.h"

namespace vq {

using moves_detail::best_turn;
using moves_detail::turned;

int pair_bad_count(const State& st, int x1, int y1, int x2, int y2) {
  const Board& b = st.work;
  int n = bad(st, x1, y1) + bad(st, x2, y2);
  int p1 = b.nboard[x1][y1], p2 = b.nboard[x2][y2];
  if (p1 == 0 || p2 == 0) return n;
  const int k = side_towards(x1, y1, x2, y2);
  if (b.nz[b.islot[p1]][k] != b.nz[b.islot[p2]][opposite(k)]) --n;
  return n;
}

namespace {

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

// The same with the rows of both slots recorded.
[[gnu::always_inline]] inline void exchange(State& st, int s1, int s2, MoveUndo& u) {
  copy_row(st.work.nz[s1], u.row1);
  copy_row(st.work.nz[s2], u.row2);
  moves_detail::exchange_pieces(st, s1, s2, u);
}

}  // namespace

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
