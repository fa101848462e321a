#include "search/constraints.h"

#include "board/board.h"
#include "search/pass.h"

namespace vq {

namespace {

enum Position : int8_t { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kColumn1, kRow1, kColumnNx, kRowNy };

// One row of the border table: for a cell at `pos` reached through side
// ned1 of the known piece, the kind, the sides visited and the border
// entries (their side values) added, in order.
struct BorderRow {
  Position pos;
  int8_t kcell, ned1;
  int8_t nvisit, visit[2];
  int8_t nedge, edge[2];
};

constexpr BorderRow kBorderRows[] = {
    {kTopLeft, 2, 1, 1, {2, 0}, 2, {3, 2}},     {kTopLeft, 2, 4, 1, {3, 0}, 2, {3, 2}},
    {kTopRight, 2, 1, 1, {4, 0}, 2, {3, 4}},    {kTopRight, 2, 2, 1, {3, 0}, 2, {3, 4}},
    {kBottomLeft, 2, 3, 1, {2, 0}, 2, {2, 1}},  {kBottomLeft, 2, 4, 1, {1, 0}, 2, {2, 1}},
    {kBottomRight, 2, 2, 1, {1, 0}, 2, {4, 1}}, {kBottomRight, 2, 3, 1, {4, 0}, 2, {4, 1}},
    {kColumn1, 1, 1, 2, {1, 2}, 1, {2, 0}},     {kColumn1, 1, 3, 2, {3, 2}, 1, {2, 0}},
    {kColumn1, 1, 4, 2, {1, 3}, 1, {2, 0}},     {kRow1, 1, 1, 2, {4, 2}, 1, {3, 0}},
    {kRow1, 1, 2, 2, {2, 3}, 1, {3, 0}},        {kRow1, 1, 4, 2, {4, 3}, 1, {3, 0}},
    {kColumnNx, 1, 1, 2, {1, 4}, 1, {4, 0}},    {kColumnNx, 1, 2, 2, {1, 3}, 1, {4, 0}},
    {kColumnNx, 1, 3, 2, {3, 4}, 1, {4, 0}},    {kRowNy, 1, 2, 2, {2, 1}, 1, {1, 0}},
    {kRowNy, 1, 3, 2, {4, 2}, 1, {1, 0}},       {kRowNy, 1, 4, 2, {4, 1}, 1, {1, 0}},
};

bool at(Position pos, int x, int y, const Config& c) {
  switch (pos) {
    case kTopLeft: return x == 1 && y == 1;
    case kTopRight: return x == c.nx && y == 1;
    case kBottomLeft: return x == 1 && y == c.ny;
    case kBottomRight: return x == c.nx && y == c.ny;
    case kColumn1: return x == 1;
    case kRow1: return y == 1;
    case kColumnNx: return x == c.nx;
    case kRowNy: return y == c.ny;
  }
  return false;
}

constexpr int kDx[5] = {0, 0, 1, 0, -1};
constexpr int kDy[5] = {0, -1, 0, 1, 0};

// Side t of the cell: a constraint entry when the neighbour holds a piece,
// an empty neighbour otherwise.
void visit(State& st, int t) {
  const Board& b = st.work;
  const int x = st.ix + kDx[t], y = st.iy + kDy[t];
  const int q = b.nboard[x][y];
  if (q != 0) {
    ++st.ncon;
    st.ned[st.ncon] = opposite(t);
    st.nfi[st.ncon] = b.nz[b.islot[q]][opposite(t)];
  } else {
    ++st.nempty;
    st.ixe[st.nempty] = x;
    st.iye[st.nempty] = y;
    st.ise[st.nempty] = t;
  }
}

void border_entry(State& st, int e) {
  ++st.ncon;
  st.ned[st.ncon] = e;
  st.nfi[st.ncon] = 0;
}

}  // namespace

bool collect_constraints(State& st, int xk, int yk) {
  const Config& c = st.cfg;
  const int side = st.ned[1];
  if (side < 1 || side > 4) return false;
  const int x = xk + kDx[side], y = yk + kDy[side];
  if (x < 1 || x > c.nx || y < 1 || y > c.ny) return false;
  if (st.work.nboard[x][y] != 0) return false;
  st.ix = x;
  st.iy = y;
  st.ncon = 1;
  st.nempty = 0;
  if (x > 1 && x < c.nx && y > 1 && y < c.ny) {
    st.kcell = 0;
    const int facing = opposite(side);  // the cell's side towards the known cell
    for (int k = 1; k <= 3; ++k) visit(st, (facing - 1 + k) % 4 + 1);
    return true;
  }
  for (const BorderRow& row : kBorderRows) {
    if (!at(row.pos, x, y, c) || row.ned1 != side) continue;
    st.kcell = row.kcell;
    for (int k = 0; k < row.nvisit; ++k) visit(st, row.visit[k]);
    for (int k = 0; k < row.nedge; ++k) border_entry(st, row.edge[k]);
    return true;
  }
  return false;  // not reachable from a known cell on the board
}

void dispatch_pass(State& st, Out& out) {
  // Hints stacked on one cell can leave more slots in use than cells taken;
  // a pass never writes a slot past the tables.
  if (st.work.npl >= kRows) {
    st.iok = 0;
    return;
  }
  switch (st.ncon) {
    case 4: placement_pass(st, out, 4); break;
    case 3: placement_pass(st, out, 3); break;
    case 2: placement_pass(st, out, 2); break;
    default: placement_pass_one(st, out); break;
  }
}

}  // namespace vq
