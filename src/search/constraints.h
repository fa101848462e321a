// The cell to fill next to a known piece: its kind, its constraint entries
// and empty neighbours in their fixed order.
#pragma once

#include <optional>

#include "base/state.h"

namespace vq {

// A placed neighbour of the cell to fill, chosen by the pass start from the
// scarce list or the order list: its cell and its side that faces the cell
// to fill (the rules' ned(1)), with the figure it shows there (nfi(1)).
struct KnownSide {
  int32_t x = 0, y = 0;  // the placed neighbour's cell
  int32_t ned1 = 0;      // its side towards the cell to fill
  int32_t nfi1 = 0;      // the figure on that side
};

// The cell being filled and what its neighbours ask of it (the rules' cell
// record): made by collect_constraints, read by the placement pass and the
// look-ahead. The tables hold entries 1..ncon and 1..nempty only (the rest
// is not set: the struct is made at every cycle, and its constructor, by
// being user-provided, keeps even a value-initialised one from clearing
// the tables).
struct CellToFill {
  CellToFill() {}
  int32_t ix = 0, iy = 0;     // the cell
  CellKind kcell = kInnerCell;
  int32_t ncon = 0;           // constraint entries 1..ncon (1..4)
  int32_t nfi[5];             // figure the cell must show towards entry k (0 for the edge)
  int32_t ned[5];             // side of the neighbour (or of a cell beyond the edge) facing the cell
  int32_t nop[5];             // opposite of ned(k): the cell's own side facing entry k
  int32_t nempty = 0;         // empty neighbours 1..nempty (0..3)
  int32_t ixe[4], iye[4];     // cell of empty neighbour i
  int32_t ise[4];             // the cell's side facing it
};

// The cell across side ned1 of the known cell. Nothing when that cell is
// not free: ned1 outside 1..4, the side facing the edge of the board, or the
// cell taken. Otherwise its kind, its constraint entries and its empty
// neighbours, in the fixed order of the rules. The first form fills the
// caller's record (the pass start keeps one for the whole search) and says
// whether the cell is free; the record's other contents are then undefined.
bool collect_constraints(const State& st, const KnownSide& known, CellToFill& cell);
inline std::optional<CellToFill> collect_constraints(const State& st, const KnownSide& known) {
  std::optional<CellToFill> cell(std::in_place);
  if (!collect_constraints(st, known, *cell)) cell.reset();
  return cell;
}

}  // namespace vq
