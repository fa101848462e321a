#include "phases/moves.h"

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

void best_orientation(State& st, int s, int x, int y) {
  const Board& b = st.work;
  int32_t* row = st.work.nz[s];
  const int p = b.nboard[x][y];
  // The cell's count reads another row (or none): no turn changes it.
  if (p == 0 || b.nz[b.islot[p]] != row) return;
  // The figures the occupied neighbours show towards the cell do not change
  // while the row turns (unless one of them is this very row).
  int32_t want[5] = {};
  bool has[5] = {};
  bool self = false;
  for_each_neighbour(st.cfg.nx, st.cfg.ny, x, y, [&](int k, int xn, int yn) {
    const int q = b.nboard[xn][yn];
    if (q == 0) return;
    const int32_t* r = b.nz[b.islot[q]];
    if (r == row) self = true;
    has[k] = true;
    want[k] = r[opposite(k)];
  });
  if (self) {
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
    return;
  }
  auto count = [&](const int32_t* r) {
    int n = 0;
    for (int k = 1; k <= 4; ++k) n += has[k] && r[k] != want[k];
    return n;
  };
  int32_t cur[5], kept[5];
  copy_row(row, cur);
  copy_row(row, kept);
  int best = count(cur);
  // turns by 1, then 2 more, then 3 more: 1, 3 and 2 from the present row;
  // the first with the fewest mismatched sides is kept
  for (int t = 1; t <= 3; ++t) {
    turn_row(cur, cur, t);
    const int n = count(cur);
    if (n < best) {
      best = n;
      copy_row(cur, kept);
    }
  }
  copy_row(kept, row);
}

namespace {

// Exchanges the pieces of slots s1 and s2 (cells and islot); records the
// undo data. The rows are left to the caller.
void exchange(State& st, int s1, int s2, MoveUndo& u) {
  Board& b = st.work;
  int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  u.rotation = false;
  u.s1 = s1;
  u.s2 = s2;
  u.p1 = b.nboard[x1][y1];
  u.p2 = b.nboard[x2][y2];
  copy_row(b.nz[s1], u.row1);
  copy_row(b.nz[s2], u.row2);
  b.nboard[x1][y1] = u.p2;
  b.nboard[x2][y2] = u.p1;
  b.islot[u.p2] = s1;
  b.islot[u.p1] = s2;
}

}  // namespace

int inner_swap(State& st, int s1, int s2, MoveUndo& u) {
  Board& b = st.work;
  exchange(st, s1, s2, u);
  copy_row(u.row2, b.nz[s1]);
  copy_row(u.row1, b.nz[s2]);
  int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  best_orientation(st, s1, x1, y1);
  best_orientation(st, s2, x2, y2);
  return local_bad(st, x1, y1, x2, y2);
}

int border_swap(State& st, int s1, int s2, MoveUndo& u) {
  Board& b = st.work;
  exchange(st, s1, s2, u);
  int x1 = b.ixs[s1], y1 = b.iys[s1], x2 = b.ixs[s2], y2 = b.iys[s2];
  int o1 = orientation_index(st.cfg, x1, y1), o2 = orientation_index(st.cfg, x2, y2);
  turn_row(u.row1, b.nz[s2], quarter_turns(o1, o2));
  turn_row(u.row2, b.nz[s1], quarter_turns(o2, o1));
  return local_bad(st, x1, y1, x2, y2);
}

int rotation(State& st, int s1, MoveUndo& u) {
  Board& b = st.work;
  int x1 = b.ixs[s1], y1 = b.iys[s1];
  u.rotation = true;
  u.s1 = s1;
  u.p1 = b.nboard[x1][y1];
  copy_row(b.nz[s1], u.row1);
  best_orientation(st, s1, x1, y1);
  return bad(st, x1, y1);
}

void undo_move(State& st, const MoveUndo& u) {
  Board& b = st.work;
  copy_row(u.row1, b.nz[u.s1]);
  if (u.rotation) return;
  copy_row(u.row2, b.nz[u.s2]);
  b.nboard[b.ixs[u.s1]][b.iys[u.s1]] = u.p1;
  b.nboard[b.ixs[u.s2]][b.iys[u.s2]] = u.p2;
  b.islot[u.p1] = u.s1;
  b.islot[u.p2] = u.s2;
}

MoveKind choose_move(State& st, int x, int y) {
  if (cell_kind(st.cfg, x, y) != kInnerCell) {
    st.imove = kSwapMove;
    return kBorderSwap;
  }
  float r = random_draw(st);
  st.imove = r < st.cfg.pperm ? kSwapMove : kRotationMove;
  return st.imove == kSwapMove ? kInnerSwap : kRotation;
}

}  // namespace vq
