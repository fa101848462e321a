// The fit test of the placement passes and the look-ahead: which pieces
// fit a cell given the figures its known sides ask for.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "base/geometry.h"
#include "base/state.h"
#include "board/board.h"

namespace vq {

// The fit test for one set of entries k = 1..n, each a required figure
// nfi[k] and the side nop[k] of the cell that faces it: a piece with sides z
// fits in rotation rot when z[((nop[k] - 1 - rot) mod 4) + 1] = nfi[k] for
// every entry. The piece side each entry reads is worked out once per
// rotation; a search for a fitting rotation tries 3, 2, 1, 0.
struct FitTest {
  int n = 0;
  // Entries 1..n only are set (a fit test is made at every cycle).
  int32_t nfi[5];
  int8_t side[4][5];  // [rot][entry]: side of the piece that faces the entry

  FitTest(const int32_t* fig, const int32_t* nop, int count) : n(count) {
    for (int k = 1; k <= n; ++k) {
      nfi[k] = fig[k];
      for (int rot = 0; rot < 4; ++rot) side[rot][k] = static_cast<int8_t>(turned_side(nop[k], rot));
    }
  }
  bool fits(const int32_t* z, int rot) const {
    for (int k = 1; k <= n; ++k)
      if (z[side[rot][k]] != nfi[k]) return false;
    return true;
  }
  bool fits_some_rotation(const int32_t* z) const {
    return fits(z, 3) || fits(z, 2) || fits(z, 1) || fits(z, 0);
  }
  // The members of `among` that fit in some rotation. With every piece's
  // figures in 0..kMaxFigure the pieces of one rotation are those showing
  // each entry's figure on its side, an intersection of the sets of shows;
  // otherwise each member is tested.
  void fitting(const Puzzle& pz, const PieceSet among, PieceSet out) const {
    if (!pz.figures_in_range) {
      std::fill_n(out, kPieceWords, uint64_t{0});
      for_each_member(among, [&](int p) {
        if (fits_some_rotation(pz.nzp[p])) out[p >> 6] |= uint64_t{1} << (p & 63);
      });
      return;
    }
    // An entry asking for a figure no piece can show leaves no piece in any
    // rotation.
    for (int k = 1; k <= n; ++k)
      if (nfi[k] < 0 || nfi[k] > kMaxFigure) {
        std::fill_n(out, kPieceWords, uint64_t{0});
        return;
      }
    // The union over the rotations of the intersections, then the members
    // of `among` in it.
    switch (n) {
      case 1: union_of_rotations<1>(pz, among, out); break;
      case 2: union_of_rotations<2>(pz, among, out); break;
      case 3: union_of_rotations<3>(pz, among, out); break;
      default: union_of_rotations<4>(pz, among, out); break;
    }
  }

 private:
  template <int N>
  void union_of_rotations(const Puzzle& pz, const PieceSet among, PieceSet out) const {
    const uint64_t* sets[4][N];
    for (int rot = 0; rot < 4; ++rot)
      for (int k = 0; k < N; ++k) sets[rot][k] = pz.shows[side[rot][k + 1]][nfi[k + 1]];
    for (int w = 0; w < kPieceWords; ++w) {
      uint64_t any = 0;
      for (int rot = 0; rot < 4; ++rot) {
        uint64_t all = sets[rot][0][w];
        for (int k = 1; k < N; ++k) all &= sets[rot][k][w];
        any |= all;
      }
      out[w] = any & among[w];
    }
  }
};

// The pieces that fit two entries in some rotation, figure f on side a of
// the cell and figure g on its side b (a != b): those that show f on some
// side k and g on side k + (b - a) mod 4, one set of Puzzle::pairs. Only
// while figures_in_range (the table holds the pieces' figures 0..kMaxFigure);
// null when f or g is outside 0..kMaxFigure, as no piece shows it.
inline const uint64_t* pair_fitting(const Puzzle& pz, int f, int a, int g, int b) {
  assert(pz.figures_in_range && a != b);
  if (static_cast<unsigned>(f) > kMaxFigure || static_cast<unsigned>(g) > kMaxFigure) return nullptr;
  const int d = (b - a) & 3;
  return d == 3 ? pz.pairs[0][g][f] : pz.pairs[d - 1][f][g];
}

// Smallest rotation in which a piece with sides z fits the N entries
// (figure nfi[k] on the cell's side nop[k], k = 1..N), -1 for none.
template <int N>
inline int first_fitting_rotation(const int32_t* z, const int32_t* nfi, const int32_t* nop) {
  for (int rot = 0; rot < 4; ++rot) {
    bool fits = true;
    for (int k = 1; k <= N; ++k) fits = fits && z[turned_side(nop[k], rot)] == nfi[k];
    if (fits) return rot;
  }
  return -1;
}

// The members of `among` that fit the N >= 2 entries in some rotation
// (the set FitTest::fitting gives), into `out`, and their number; only
// while figures_in_range, the entries on different sides of the cell. A
// piece that fits them all fits entry 1 with each other entry, so the
// pair sets of those hold it; the few members of their intersection are
// then tested one by one.
template <int N>
inline int fitting_by_pairs(const Puzzle& pz, const int32_t* nfi, const int32_t* nop, const PieceSet among,
                            PieceSet out) {
  const uint64_t* pair[N];
  for (int k = 2; k <= N; ++k) {
    pair[k - 2] = pair_fitting(pz, nfi[1], nop[1], nfi[k], nop[k]);
    if (pair[k - 2] == nullptr) {
      std::fill_n(out, kPieceWords, uint64_t{0});
      return 0;
    }
  }
  int count = 0;
  for (int w = 0; w < kPieceWords; ++w) {
    uint64_t v = among[w];
    for (int k = 0; k < N - 1; ++k) v &= pair[k][w];
    if (N > 2) {
      for (uint64_t u = v; u != 0; u &= u - 1) {
        const int bit = __builtin_ctzll(u);
        if (first_fitting_rotation<N>(pz.nzp[64 * w + bit], nfi, nop) < 0) v &= ~(uint64_t{1} << bit);
      }
    }
    out[w] = v;
    count += bit_count(v);
  }
  return count;
}

}  // namespace vq
