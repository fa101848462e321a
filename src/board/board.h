// Shared operations on the board model: the working class lists and board
// copies. The geometry (rotations, sides, neighbours, cell kinds) and the
// placement of a piece into the next slot are in base/geometry.h.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "base/state.h"

namespace vq {

// The working class lists are the master lists without the pieces taken off
// them; the members keep their (ascending) order. A piece is taken off all
// its classes at once and put back the same way.
// p is what a cell holds: a piece, or 0 for none (the set-up takes off
// what the cells of the fixed slots hold, and a cell of a fixed slot can be
// empty), which changes nothing.
inline void remove_from_classes(State& st, int p) {
  assert(p >= 0 && p <= kRows);
  if (p != 0) st.wtaken[p >> 6] |= uint64_t{1} << (p & 63);
}
inline void restore_to_classes(State& st, int p) {
  assert(p >= 0 && p <= kRows);
  if (p != 0) st.wtaken[p >> 6] &= ~(uint64_t{1} << (p & 63));
}
// Every piece back on its class lists.
inline void reset_classes(State& st) { std::fill_n(st.wtaken, kPieceWords, uint64_t{0}); }

// The members of working class ic as a set.
inline void class_set(const State& st, int ic, PieceSet out) {
  for (int w = 0; w < kPieceWords; ++w) out[w] = st.lbits[ic][w] & ~st.wtaken[w];
}
// Bits set in a word (the instruction where the target has it).
inline int bit_count(uint64_t v) {
#ifdef __POPCNT__
  return __builtin_popcountll(v);
#else
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((v * 0x0101010101010101u) >> 56);
#endif
}
inline int set_count(const PieceSet s) {
  int n = 0;
  for (int w = 0; w < kPieceWords; ++w) n += bit_count(s[w]);
  return n;
}
// min(set_count(s), limit), counting no further than the limit.
inline int64_t set_count_upto(const PieceSet s, int64_t limit) {
  int64_t n = 0;
  for (int w = 0; w < kPieceWords; ++w)
    for (uint64_t v = s[w]; v != 0 && n < limit; v &= v - 1) ++n;
  return n;
}
// min(members of working class ic, limit), and min(those also in set s,
// limit): counted one by one, no further than the limit (>= 1).
inline int64_t class_count_upto(const State& st, int ic, int64_t limit) {
  const uint64_t* m = st.lbits[ic];
  int64_t n = 0;
  for (int w = 0; w < kPieceWords; ++w)
    for (uint64_t v = m[w] & ~st.wtaken[w]; v != 0; v &= v - 1)
      if (++n >= limit) return n;
  return n;
}
inline int64_t class_count_upto(const State& st, int ic, const PieceSet s, int64_t limit) {
  const uint64_t* m = st.lbits[ic];
  int64_t n = 0;
  for (int w = 0; w < kPieceWords; ++w)
    for (uint64_t v = m[w] & ~st.wtaken[w] & s[w]; v != 0; v &= v - 1)
      if (++n >= limit) return n;
  return n;
}
// Member k (1..count) of a set in ascending order (0 past the last),
// walking the members before it: the sets drawn from are small.
inline int set_member(const PieceSet s, int k) {
  for (int w = 0; w < kPieceWords; ++w)
    for (uint64_t v = s[w]; v != 0; v &= v - 1)
      if (--k == 0) return 64 * w + __builtin_ctzll(v);
  return 0;
}
// Calls f(p) for the members of a set in ascending order.
template <class F>
inline void for_each_member(const PieceSet s, F f) {
  for (int w = 0; w < kPieceWords; ++w)
    for (uint64_t v = s[w]; v != 0; v &= v - 1) f(64 * w + __builtin_ctzll(v));
}
// Count and members of working class ic (for checks; allocates).
int class_count(const State& st, int ic);
std::vector<int> class_members(const State& st, int ic);

// Copies the live part of a board record (a Board or a level record):
// piece-to-slot index of pieces 1..npuz, slots 1..npl, the nx x ny cells.
template <class From, class To>
void copy_live_board(const Config& c, int npl, const From& from, To& to) {
  std::copy_n(from.islot + 1, c.npuz, to.islot + 1);
  std::copy_n(from.ixs + 1, npl, to.ixs + 1);
  std::copy_n(from.iys + 1, npl, to.iys + 1);
  if (npl > 0) std::copy_n(&from.nz[1][0], 5 * npl, &to.nz[1][0]);
  for (int x = 1; x <= c.nx; ++x) std::copy_n(&from.nboard[x][1], c.ny, &to.nboard[x][1]);
}

}  // namespace vq
