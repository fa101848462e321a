// The board arithmetic of the 0-based side of the program (the puzzle
// record, `exact`, `check`, `view`, `import`, board files), in one place:
// the turn of a piece, the side across, the neighbour of a cell, the number
// of shared sides, and one count of matched, mismatched and border-fault
// sides. The solver's 1-based geometry (base/geometry.h) counts its board
// with the same count.
//
// Numbering: sides 0 top, 1 right, 2 bottom, 3 left; cells by column and row
// from 0, or by their row-major index row * nx + col.
#pragma once

#include <array>
#include <cstddef>

namespace vq {

// Figure shown on board side k by a piece whose sides (as listed, top,
// right, bottom, left) are `s`, turned r quarter turns clockwise (0..3).
inline constexpr int shown(const std::array<int, 4>& s, int r, int k) {
  return s[static_cast<size_t>((k - r) & 3)];
}

// The side across: 0 <-> 2, 1 <-> 3 (side k of a cell faces side
// side_across(k) of its neighbour).
inline constexpr int side_across(int k) { return (k + 2) & 3; }

// Sides that two cells of an nx x ny board share.
inline constexpr int shared_sides(int nx, int ny) { return 2 * nx * ny - nx - ny; }

// Row-major index of the neighbour of cell i across side k, -1 off the board.
inline constexpr int neighbour_cell(int nx, int ny, int i, int k) {
  const int x = i % nx, y = i / nx;
  switch (k) {
    case 0: return y > 0 ? i - nx : -1;
    case 1: return x < nx - 1 ? i + 1 : -1;
    case 2: return y < ny - 1 ? i + nx : -1;
    default: return x > 0 ? i - 1 : -1;
  }
}

// The sides of a board, each shared side counted once.
struct SideCount {
  int matched = 0;        // shared sides of two occupied cells that show one figure
  int mismatched = 0;     // shared sides of two occupied cells that differ
  int border_faults = 0;  // sides of occupied cells on the board's edge that do not show 0
  int empty = 0;          // empty cells
};

// Calls `fault(col, row, k, shared)` for each side that does not fit, in
// row-major order of its cell: first the shared sides towards the right
// (k 1) and lower (k 2) neighbour whose figures differ, then the cell's sides
// on the board's edge (k 0..3) that do not show 0. `occupied(col, row)` and
// `figure(col, row, k)` (asked only of occupied cells) describe the board.
template <class Occupied, class Figure, class Fault>
inline void for_each_side_fault(int nx, int ny, Occupied&& occupied, Figure&& figure, Fault&& fault) {
  for (int row = 0; row < ny; ++row)
    for (int col = 0; col < nx; ++col) {
      if (!occupied(col, row)) continue;
      if (col + 1 < nx && occupied(col + 1, row) && figure(col, row, 1) != figure(col + 1, row, 3))
        fault(col, row, 1, true);
      if (row + 1 < ny && occupied(col, row + 1) && figure(col, row, 2) != figure(col, row + 1, 0))
        fault(col, row, 2, true);
      if (row == 0 && figure(col, row, 0) != 0) fault(col, row, 0, false);
      if (col == nx - 1 && figure(col, row, 1) != 0) fault(col, row, 1, false);
      if (row == ny - 1 && figure(col, row, 2) != 0) fault(col, row, 2, false);
      if (col == 0 && figure(col, row, 3) != 0) fault(col, row, 3, false);
    }
}

// The count of a board described as above. With `border` false the border
// sides are not looked at (border_faults stays 0).
template <class Occupied, class Figure>
inline SideCount count_sides(int nx, int ny, Occupied&& occupied, Figure&& figure, bool border = true) {
  SideCount s;
  for (int row = 0; row < ny; ++row)
    for (int col = 0; col < nx; ++col) {
      if (!occupied(col, row)) {
        ++s.empty;
        continue;
      }
      if (col + 1 < nx && occupied(col + 1, row)) {
        if (figure(col, row, 1) == figure(col + 1, row, 3)) ++s.matched; else ++s.mismatched;
      }
      if (row + 1 < ny && occupied(col, row + 1)) {
        if (figure(col, row, 2) == figure(col, row + 1, 0)) ++s.matched; else ++s.mismatched;
      }
      if (!border) continue;
      if (row == 0 && figure(col, row, 0) != 0) ++s.border_faults;
      if (col == nx - 1 && figure(col, row, 1) != 0) ++s.border_faults;
      if (row == ny - 1 && figure(col, row, 2) != 0) ++s.border_faults;
      if (col == 0 && figure(col, row, 3) != 0) ++s.border_faults;
    }
  return s;
}

}  // namespace vq
