#include "exact/layout.h"

#include <algorithm>
#include <array>

namespace vq::exact {

int Layout::neighbour(int cell, int k) const { return neighbour_cell(pz.nx, pz.ny, cell, k); }

int Layout::hint_figure(int cell, int k) const {
  const Placement& p = hint_board[static_cast<size_t>(cell)];
  return shown(pz.sides[static_cast<size_t>(p.piece)], p.rot, k);
}

void Layout::build(Order cells, bool break_symmetry) {
  ncell = pz.nx * pz.ny;
  for (const auto& s : pz.sides)
    for (int f : s) nfig = std::max(nfig, f + 1);
  place_hints();
  check_hints();
  // When the pieces show the border figure exactly as often as the board
  // has outer sides, no figure 0 can face another piece: every candidate
  // must show 0 exactly on the outer sides of its cell.
  long zeros = 0;
  for (const auto& s : pz.sides)
    for (int f : s) zeros += f == 0;
  zero_outside_only = zeros == 2L * (pz.nx + pz.ny);
  choose_symmetry(break_symmetry);
  make_order(cells);
  make_patterns();
}

// The hint pieces on their cells and out of the pieces to place.
void Layout::place_hints() {
  hint_board.assign(static_cast<size_t>(ncell), Placement{});
  for (const auto& h : pz.hints) {
    hint_board[static_cast<size_t>((h.y - 1) * pz.nx + (h.x - 1))] = Placement{h.piece, h.rot};
    used0[h.piece] = 1;
  }
}

// Hints among themselves and against the border: the first fault found
// goes to `conflict`.
void Layout::check_hints() {
  for (const auto& h : pz.hints) {
    int c = (h.y - 1) * pz.nx + (h.x - 1);
    for (int k = 0; k < 4 && conflict.empty(); ++k) {
      int n = neighbour(c, k);
      std::string where = "hint piece " + std::to_string(h.piece + 1) + " at (" + std::to_string(h.x) + ", " +
                          std::to_string(h.y) + ")";
      if (n < 0 && hint_figure(c, k) != 0) conflict = where + " shows a figure other than 0 on the outer border";
      if (n >= 0 && hint_board[static_cast<size_t>(n)].piece >= 0 && hint_figure(c, k) != hint_figure(n, side_across(k)))
        conflict = where + " does not match the hint next to it";
    }
  }
}

// Symmetry: with no hints, a piece that can only lie in a corner is kept
// to the top-left corner of a square board (one board of each set of four
// rotated ones), or to the two top corners of another board (one of each
// pair turned by half a turn).
void Layout::choose_symmetry(bool break_symmetry) {
  if (!break_symmetry || !pz.hints.empty() || !zero_outside_only) return;
  for (size_t p = 0; p < pz.sides.size() && sym_piece < 0; ++p) {
    const auto& s = pz.sides[p];
    int nz = 0;
    for (int f : s) nz += f == 0;
    bool adjacent = false;
    for (int k = 0; k < 4; ++k) adjacent = adjacent || (s[k] == 0 && s[(k + 1) & 3] == 0);
    if (nz == 2 && adjacent) sym_piece = static_cast<int>(p);
  }
  if (sym_piece >= 0) {
    symmetry = true;
    sym_factor = pz.nx == pz.ny ? 4 : 2;
  }
}

int Layout::excluded_at(int cell) const {
  if (!symmetry) return -1;
  int x = cell % pz.nx + 1, y = cell / pz.nx + 1;
  bool corner = (x == 1 || x == pz.nx) && (y == 1 || y == pz.ny);
  if (!corner) return -1;
  bool allowed = (x == 1 && y == 1) || (pz.nx != pz.ny && x == pz.nx && y == 1);
  return allowed ? -1 : sym_piece;
}

// The cells of the search in the chosen order, hint cells left out.
void Layout::make_order(Order cells) {
  level_of.assign(static_cast<size_t>(ncell), -1);
  for (int c : exact::cell_order(pz.nx, pz.ny, cells))
    if (hint_board[static_cast<size_t>(c)].piece < 0) {
      level_of[static_cast<size_t>(c)] = static_cast<int>(order.size());
      order.push_back(c);
    }
}

// Per level the kind of each side and the sides fixed by earlier levels
// (the bucket key's terms).
void Layout::make_patterns() {
  patterns.resize(order.size());
  for (size_t li = 0; li < order.size(); ++li) {
    int c = order[li];
    LevelPattern& L = patterns[li];
    L.cell = c;
    uint32_t mul = 1;
    for (int k = 0; k < 4; ++k) {
      int n = neighbour(c, k);
      if (n < 0) {
        L.sig.push_back(kOut);
        L.sig.push_back(0);
      } else if (hint_board[static_cast<size_t>(n)].piece >= 0) {
        L.sig.push_back(kHint);
        L.sig.push_back(hint_figure(n, side_across(k)));
      } else if (level_of[static_cast<size_t>(n)] < static_cast<int>(li)) {
        L.sig.push_back(kPrev);
        L.sig.push_back(0);
        L.ref[L.nref] = static_cast<uint16_t>(4 * level_of[static_cast<size_t>(n)] + side_across(k));
        L.ref_side[L.nref] = k;
        L.mul[L.nref] = mul;
        ++L.nref;
        mul *= static_cast<uint32_t>(nfig);
      } else {
        L.sig.push_back(kFree);
        L.sig.push_back(0);
      }
    }
    L.sig.push_back(excluded_at(c));
  }
}

std::unique_ptr<Table> Layout::make_table(const std::vector<int>& sig) const {
  uint32_t nbuckets = 1;
  for (int k = 0; k < 4; ++k)
    if (sig[static_cast<size_t>(2 * k)] == kPrev) nbuckets *= static_cast<uint32_t>(nfig);
  auto t = std::make_unique<Table>();
  std::vector<std::vector<Cand>> buckets(nbuckets);
  for (size_t p = 0; p < pz.sides.size(); ++p) {
    if (used0[p] || static_cast<int>(p) == sig[8]) continue;
    std::array<int, 4> seen[4];
    int nseen = 0;
    for (int r = 0; r < 4; ++r) {
      std::array<int, 4> f;
      for (int k = 0; k < 4; ++k) f[static_cast<size_t>(k)] = shown(pz.sides[p], r, k);
      // A turn that shows the same figures as an earlier one is the same placement.
      if (std::find(seen, seen + nseen, f) != seen + nseen) continue;
      seen[nseen++] = f;
      bool ok = true;
      uint32_t key = 0, m = 1;
      for (int k = 0; k < 4 && ok; ++k) {
        int kind = sig[static_cast<size_t>(2 * k)];
        int fk = f[static_cast<size_t>(k)];
        if (kind == kOut) ok = fk == 0;
        else if (kind == kHint) ok = fk == sig[static_cast<size_t>(2 * k + 1)];
        else if (zero_outside_only && fk == 0) ok = false;
        if (kind == kPrev) {
          key += static_cast<uint32_t>(fk) * m;
          m *= static_cast<uint32_t>(nfig);
        }
      }
      if (!ok) continue;
      Cand cd{};
      cd.piece = static_cast<uint16_t>(p);
      cd.rot = static_cast<uint8_t>(r);
      for (int k = 0; k < 4; ++k) cd.side[k] = static_cast<uint8_t>(f[static_cast<size_t>(k)]);
      buckets[key].push_back(cd);
    }
  }
  t->offsets.resize(static_cast<size_t>(nbuckets) + 1);
  t->offsets[0] = 0;
  for (uint32_t b = 0; b < nbuckets; ++b) {
    t->offsets[b + 1] = t->offsets[b] + static_cast<uint32_t>(buckets[b].size());
    t->cands.insert(t->cands.end(), buckets[b].begin(), buckets[b].end());
  }
  t->cands.push_back(Cand{});  // keeps the table's data pointer valid when empty
  return t;
}

}  // namespace vq::exact
