#include "search/constraints.h"

#include "base/geometry.h"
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

// Side t of the cell: a constraint entry when the neighbour holds a piece,
// an empty neighbour otherwise.
void visit(const Board& b, CellToFill& cell, int t) {
  const int x = cell.ix + kNeighbourDx[t], y = cell.iy + kNeighbourDy[t];
  const int piece = b.nboard[x][y];
  if (piece != 0) {
    ++cell.ncon;
    cell.ned[cell.ncon] = opposite(t);
    cell.nfi[cell.ncon] = b.nz[b.islot[piece]][opposite(t)];
  } else {
    ++cell.nempty;
    cell.ixe[cell.nempty] = x;
    cell.iye[cell.nempty] = y;
    cell.ise[cell.nempty] = t;
  }
}

// A side on the edge of the board: an entry that asks for the border figure.
void border_entry(CellToFill& cell, int e) {
  ++cell.ncon;
  cell.ned[cell.ncon] = e;
  cell.nfi[cell.ncon] = 0;
}

}  // namespace

std::optional<CellToFill> collect_constraints(const State& st, const KnownSide& known) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  const int side = known.ned1;
  if (side < 1 || side > 4) return std::nullopt;
  const int x = known.x + kNeighbourDx[side], y = known.y + kNeighbourDy[side];
  if (x < 1 || x > c.nx || y < 1 || y > c.ny) return std::nullopt;
  if (b.nboard[x][y] != 0) return std::nullopt;
  std::optional<CellToFill> found_cell(std::in_place);
  CellToFill& cell = *found_cell;
  cell.ix = x;
  cell.iy = y;
  cell.ncon = 1;
  cell.ned[1] = known.ned1;
  cell.nfi[1] = known.nfi1;
  cell.nempty = 0;
  bool found = false;
  if (x > 1 && x < c.nx && y > 1 && y < c.ny) {
    cell.kcell = kInnerCell;
    const int facing = opposite(side);  // the cell's side towards the known cell
    for (int k = 1; k <= 3; ++k) visit(b, cell, side_after(facing, k));  // clockwise from it
    found = true;
  } else {
    for (const BorderRow& row : kBorderRows) {
      if (!at(row.pos, x, y, c) || row.ned1 != side) continue;
      cell.kcell = static_cast<CellKind>(row.kcell);
      for (int k = 0; k < row.nvisit; ++k) visit(b, cell, row.visit[k]);
      for (int k = 0; k < row.nedge; ++k) border_entry(cell, row.edge[k]);
      found = true;
      break;
    }
  }
  if (!found) return std::nullopt;  // not reachable from a known cell on the board
  for (int k = 1; k <= cell.ncon; ++k) cell.nop[k] = opposite(cell.ned[k]);
  return found_cell;
}

void dispatch_pass(State& st, Out& out, const CellToFill& cell) {
  // Hints stacked on one cell can leave more slots in use than cells taken;
  // a pass never writes a slot past the tables.
  if (st.work.npl >= kRows) {
    st.iok = kNotPlaced;
    return;
  }
  switch (cell.ncon) {
    case 4: placement_pass(st, out, cell, 4); break;
    case 3: placement_pass(st, out, cell, 3); break;
    case 2: placement_pass(st, out, cell, 2); break;
    default: placement_pass_one(st, out, cell); break;
  }
}

}  // namespace vq
