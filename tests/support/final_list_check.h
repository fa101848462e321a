// An independent check of a final list of positions in a listing: every
// piece appears once by its label, and some rotation of every piece makes
// all shared sides match with 0 on every outer side. Written for the tests,
// with no use of the program's own tables or counts.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/puzzle_files.h"

namespace vq::testing {

struct CheckedPiece {
  int side[4];  // top, right, bottom, left as in the piece file
};

// Pieces by label, read from the piece file in either layout.
inline std::map<int, CheckedPiece> read_pieces(const std::string& dir, int ipuz, int npuz) {
  std::istringstream in(read_data(dir + "/qzpieces.txt"));
  std::map<int, CheckedPiece> m;
  for (int n = 1; n <= npuz; ++n) {
    int label = n;
    if (ipuz != 1) in >> label;
    CheckedPiece p;
    for (int& s : p.side) in >> s;
    m[label] = p;
  }
  return m;
}

// The table of labels that follows the last "FINAL LIST OF POSITIONS :".
inline std::vector<std::vector<int>> final_table(const std::string& listing, int nx, int ny) {
  std::vector<std::vector<int>> t;
  size_t at = listing.rfind("FINAL LIST OF POSITIONS :");
  if (at == std::string::npos) return t;
  at = listing.find("Table with all pieces :", at);
  if (at == std::string::npos) return t;
  std::istringstream in(listing.substr(at));
  std::string line;
  std::getline(in, line);  // the table line
  while (static_cast<int>(t.size()) < ny && std::getline(in, line)) {
    std::istringstream ls(line);
    int y;
    if (line.size() < 6 || !(ls >> y) || line.find("  ") != 0) continue;
    if (y != static_cast<int>(t.size()) + 1) continue;
    std::vector<int> row;
    int v;
    while (ls >> v) row.push_back(v);
    if (static_cast<int>(row.size()) == nx) t.push_back(row);
  }
  return t;
}

// Finds rotations for every cell such that all shared sides match and all
// outer sides show 0 (backtracking in row order).
struct FinalListSolver {
  int nx, ny;
  std::vector<std::vector<CheckedPiece>> cells;  // [y][x]
  std::vector<std::vector<int>> rot;

  int shown(int x, int y, int k) const {  // board side k (0 top .. 3 left)
    return cells[y][x].side[(k - rot[y][x] + 4) % 4];
  }
  bool fits(int x, int y) const {
    if (y == 0 && shown(x, y, 0) != 0) return false;
    if (y == ny - 1 && shown(x, y, 2) != 0) return false;
    if (x == 0 && shown(x, y, 3) != 0) return false;
    if (x == nx - 1 && shown(x, y, 1) != 0) return false;
    if (y > 0 && shown(x, y, 0) != shown(x, y - 1, 2)) return false;
    if (x > 0 && shown(x, y, 3) != shown(x - 1, y, 1)) return false;
    return true;
  }
  bool solve(int i) {
    if (i == nx * ny) return true;
    int x = i % nx, y = i / nx;
    for (int r = 0; r < 4; ++r) {
      rot[y][x] = r;
      if (fits(x, y) && solve(i + 1)) return true;
    }
    return false;
  }
};

// "" when the final list in the listing is a solution of the puzzle in
// tests/data/<dir>, otherwise the fault.
inline std::string final_list_fault(const std::string& listing, const std::string& dir, int ipuz, int nx, int ny) {
  std::map<int, CheckedPiece> pieces = read_pieces(dir, ipuz, nx * ny);
  std::vector<std::vector<int>> t = final_table(listing, nx, ny);
  if (static_cast<int>(t.size()) != ny) return "no final list found";
  std::set<int> seen;
  FinalListSolver ck{nx, ny, {}, {}};
  for (const auto& row : t) {
    std::vector<CheckedPiece> cr;
    for (int label : row) {
      if (!pieces.count(label)) return "unknown label " + std::to_string(label);
      if (!seen.insert(label).second) return "label twice: " + std::to_string(label);
      cr.push_back(pieces[label]);
    }
    ck.cells.push_back(cr);
    ck.rot.push_back(std::vector<int>(nx, 0));
  }
  if (static_cast<int>(seen.size()) != nx * ny) return "pieces missing";
  if (!ck.solve(0)) return "no rotations make the final list a solution";
  return "";
}

}  // namespace vq::testing
