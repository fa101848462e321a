#include "search/constraints.h"

#include <cassert>

#include "base/geometry.h"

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

// The first row of kBorderRows for a cell on the edge and side ned1, or -1:
// indexed by the cell's edges (bit 0 column 1, bit 1 column nx, bit 2 row 1,
// bit 3 row ny) and ned1.
struct BorderIndex {
  int8_t row[16][5];
};

constexpr bool at_edges(Position pos, int edges) {
  const bool x1 = edges & 1, xn = edges & 2, y1 = edges & 4, yn = edges & 8;
  switch (pos) {
    case kTopLeft: return x1 && y1;
    case kTopRight: return xn && y1;
    case kBottomLeft: return x1 && yn;
    case kBottomRight: return xn && yn;
    case kColumn1: return x1;
    case kRow1: return y1;
    case kColumnNx: return xn;
    case kRowNy: return yn;
  }
  return false;
}

constexpr BorderIndex make_border_index() {
  BorderIndex t{};
  for (int e = 0; e < 16; ++e)
    for (int side = 0; side <= 4; ++side) {
      t.row[e][side] = -1;
      for (int r = 0; r < static_cast<int>(sizeof kBorderRows / sizeof kBorderRows[0]); ++r)
        if (at_edges(kBorderRows[r].pos, e) && kBorderRows[r].ned1 == side) {
          t.row[e][side] = static_cast<int8_t>(r);
          break;
        }
    }
  return t;
}

constexpr BorderIndex kBorderIndex = make_border_index();

// Side T of the cell: a constraint entry when the neighbour holds a piece,
// an empty neighbour otherwise. The counts are the caller's locals. (The
// side a template argument: the steps to the neighbour and the side across
// are constants.)
template <int T>
inline void visit(const Board& b, CellToFill& cell, int& ncon, int& nempty) {
  constexpr int facing = T < 3 ? T + 2 : T - 2;
  const int x = cell.ix + kNeighbourDx[T], y = cell.iy + kNeighbourDy[T];
  const int piece = b.nboard[x][y];
  if (piece != 0) {
    const int k = ++ncon;
    cell.ned[k] = facing;
    cell.nop[k] = T;
    cell.nfi[k] = b.nz[b.islot[piece]][facing];
  } else {
    const int i = ++nempty;
    cell.ixe[i] = x;
    cell.iye[i] = y;
    cell.ise[i] = T;
  }
}
inline void visit(const Board& b, CellToFill& cell, int t, int& ncon, int& nempty) {
  switch (t) {
    case 1: visit<1>(b, cell, ncon, nempty); break;
    case 2: visit<2>(b, cell, ncon, nempty); break;
    case 3: visit<3>(b, cell, ncon, nempty); break;
    default: visit<4>(b, cell, ncon, nempty); break;
  }
}
// The three other sides of an inner cell reached through side `side` of
// the known cell, clockwise from the one towards it.
template <int Side>
inline void visit_inner(const Board& b, CellToFill& cell, int& ncon, int& nempty) {
  constexpr int facing = Side < 3 ? Side + 2 : Side - 2;
  visit<side_after(facing, 1)>(b, cell, ncon, nempty);
  visit<side_after(facing, 2)>(b, cell, ncon, nempty);
  visit<side_after(facing, 3)>(b, cell, ncon, nempty);
}

// A side on the edge of the board: an entry that asks for the border figure.
inline void border_entry(CellToFill& cell, int e, int& ncon) {
  const int k = ++ncon;
  cell.ned[k] = e;
  cell.nop[k] = opposite(e);
  cell.nfi[k] = 0;
}

}  // namespace

bool collect_constraints(const State& st, const KnownSide& known, CellToFill& cell) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  const int side = known.ned1;
  // the known cell is on the board: only the step across its side can leave it
  assert(known.x >= 1 && known.x <= c.nx && known.y >= 1 && known.y <= c.ny);
  int x = known.x, y = known.y;
  switch (side) {
    case 1:
      if (--y < 1) return false;
      break;
    case 2:
      if (++x > c.nx) return false;
      break;
    case 3:
      if (++y > c.ny) return false;
      break;
    case 4:
      if (--x < 1) return false;
      break;
    default: return false;
  }
  if (b.nboard[x][y] != 0) return false;
  cell.ix = x;
  cell.iy = y;
  cell.ned[1] = side;
  cell.nop[1] = opposite(side);
  cell.nfi[1] = known.nfi1;
  int ncon = 1, nempty = 0;
  if (x > 1 && x < c.nx && y > 1 && y < c.ny) {
    cell.kcell = kInnerCell;
    switch (side) {
      case 1: visit_inner<1>(b, cell, ncon, nempty); break;
      case 2: visit_inner<2>(b, cell, ncon, nempty); break;
      case 3: visit_inner<3>(b, cell, ncon, nempty); break;
      default: visit_inner<4>(b, cell, ncon, nempty); break;
    }
  } else {
    // the cell's edges; x == 1 and x == nx at once on a board one cell wide
    const int edges = (x == 1) | (x == c.nx) << 1 | (y == 1) << 2 | (y == c.ny) << 3;
    const int r = kBorderIndex.row[edges][side];
    if (r < 0) return false;  // not reachable from a known cell on the board
    const BorderRow& row = kBorderRows[r];
    cell.kcell = static_cast<CellKind>(row.kcell);
    for (int k = 0; k < row.nvisit; ++k) visit(b, cell, row.visit[k], ncon, nempty);
    for (int k = 0; k < row.nedge; ++k) border_entry(cell, row.edge[k], ncon);
  }
  cell.ncon = ncon;
  cell.nempty = nempty;
  for (int k = 1; k <= ncon; ++k) assert(cell.nop[k] == opposite(cell.ned[k]));
  return true;
}

}  // namespace vq
