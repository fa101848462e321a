// The partner search of a swap in the later phases: the rules (one draw
// at a time) and the fast search that ends the same way, with what it is
// made of: the threshold tables that turn a generator state straight into
// an index, the jumps of the generator by several steps, and the counting
// of runs of draws that fall in one range of states.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "base/geometry.h"
#include "base/random.h"
#include "base/state.h"
#include "phases/moves.h"

namespace vq {

// Random indices into a list of one fixed length n (1..kRows) taken
// straight from the generator state. The index of a state is a
// non-decreasing function of it (the scaling and both roundings keep the
// order), so it is one plus the number of thresholds at or below the state,
// where threshold k (1..n-1) is the first state whose index exceeds k. The
// thresholds are found by bisection on index_of_state itself, so the table
// gives exactly its index for every state (index_of_state, base/random.h).
// The states are cut into 4096 buckets of 2^19 states, each narrower than
// the states of one index (2^31 / n >= 2^23), so a bucket holds at most one
// threshold: the index of a state is that of its bucket's first state, plus
// one at or past the threshold after it.
struct IndexTable {
  static constexpr int kBucketShift = 19;
  static constexpr int kBuckets = 1 << (31 - kBucketShift);
  int32_t n = 0;
  uint32_t first[kRows + 1];  // first[k] for k = 1..n-1; first[n] lies above every state
  uint16_t start[kBuckets];   // index of the first state of bucket b (states b * 2^19 ...)

  int index(int32_t s) const {
    const uint32_t u = static_cast<uint32_t>(s);
    const int k = start[u >> kBucketShift];
    return k + (u >= first[k] ? 1 : 0);
  }
};

// Fills the table for lists of n entries (nothing to do when it holds n).
void build_index_table(IndexTable& t, int n);

// Multipliers that advance the generator by 1..8 steps at once: state
// after j steps = (kJump[j] * s) mod (2^31 - 1), kJump[j] = 16807^j mod (2^31 - 1).
inline constexpr uint32_t kJump[9] = {1u,          16807u,      282475249u, 1622650073u, 984943658u,
                                      1144108930u, 470211272u, 101027544u, 1457850878u};

// (a * s) mod (2^31 - 1) for a and s below 2^31.
inline int32_t mul_mod(uint32_t a, int32_t s) {
  const uint64_t p = static_cast<uint64_t>(a) * static_cast<uint32_t>(s);
  const uint64_t r = (p & 0x7fffffffu) + (p >> 31);
  return static_cast<int32_t>(r >= static_cast<uint64_t>(kModulus) ? r - kModulus : r);
}

// Runs of eight draws at a time from state s, each counted when its state
// lies in [lo, lo + width) (outside it when `outside`): whole runs are
// taken while a run leaves more than eight of `draw_room` draws and no more
// counted ones than `count_room`; s, the rooms and `counted` follow the runs
// taken. Returns the number of draws taken (a multiple of eight). With the
// processor's 256-bit integer instructions when it has them, else none are
// taken here (takes_counted_runs tells which).
int take_counted_runs(int32_t& s, uint32_t lo, uint32_t width, bool outside, int& draw_room, int& count_room,
                      int& counted);
// Whether take_counted_runs takes runs on this processor.
bool takes_counted_runs();

// The state n steps after s: (16807^n * s) mod (2^31 - 1), by squaring.
inline int32_t skip_ahead(int32_t s, int64_t n) {
  uint32_t a = 16807u;
  while (n > 0) {
    if (n & 1) s = mul_mod(a, s);
    a = static_cast<uint32_t>(mul_mod(a, static_cast<int32_t>(a)));
    n >>= 1;
  }
  return s;
}

// Bound on the partner draws of one move (counted or not).
inline constexpr int kMaxPartnerDraws = 100000;
// Counted partner draws after which a partner search fails.
inline constexpr int kMaxCountedDraws = 1000;
// Moves given up at kMaxPartnerDraws in a row, with no move carried out in
// between, after which a later phase ends as at its move limit: no move can
// then be found at all (the only movable piece sits in a border cell).
inline constexpr int kMaxGiveUps = 100;

// The kind of cell (CellKind) of each of the n entries a phase draws from,
// known once for the whole phase when the board fixes it: the words are
// packed (one slot per cell, every piece in the slot its entry names) and
// the piece in the cell of every entry is of the cell's kind (pieces 1..4 on
// corner cells, 5..nbord on border cells, the others on inner cells). The
// moves keep that: an inner swap exchanges two inner-numbered pieces, a
// border swap two pieces of cells of one kind, a rotation moves none; so
// the cell of an entry (its slot, or the slot of its piece) stays of its
// kind, and "the partner is numbered above nbord" is "its cell is inner".
// A search then reads one byte per draw instead of board, slot and cell.
struct EntryKinds {
  bool known = false;
  uint8_t kind[kRows + 1];  // kind[i]: CellKind of the cell of entry i (1..n)
};

// Fills `k` for the n entries whose slots are slot_of(1..n), or leaves
// k.known false when the board does not fix them.
template <class SlotOf>
void find_entry_kinds(const State& st, int n, SlotOf slot_of, EntryKinds& k) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  k.known = false;
  if (!st.wpacked || n < 1 || n > kRows) return;
  for (int i = 1; i <= n; ++i) {
    const int q = slot_of(i);
    const int x = b.ixs[q], y = b.iys[q];
    const CellKind cell = cell_kind(c, x, y);
    const int p = b.nboard[x][y];
    const CellKind piece = p <= 4 ? kCornerCell : p <= c.nbord ? kBorderCell : kInnerCell;
    if (piece != cell) return;
    k.kind[i] = static_cast<uint8_t>(cell);
  }
  k.known = true;
}

// How a partner search ended.
enum class PartnerSearch { kFound, kGiveUp, kDrawBound, kNoInnerPartner };

// Draws of a partner search taken one at a time before the search looks up
// what every index means once and goes on four draws at a time: at least
// kDirectDraws, and twice the number of indices, as the look-up costs about
// two direct draws per index and pays only for a search that goes on about
// as long again (a search for one of the two other corners of a 16 x 16
// board takes some 127 draws).
inline constexpr int kDirectDraws = 32;
inline int direct_draws(int n) { return n > kDirectDraws / 2 ? 2 * n : kDirectDraws; }

// Partner search of a swap of the piece in slot s1 at (x1, y1). Each draw
// is an index into the table's n entries (one random draw) and
// `slot_of(index)` the candidate slot; `taken(s2)` tells whether an earlier
// move already used it. Every draw counts towards kMaxPartnerDraws; the
// counted draws follow the rules of the kind of move: for an inner swap a
// draw of an inner-numbered piece not taken (kNoInnerPartner after more than
// kMaxCountedDraws of them), for a border swap a draw of another slot
// (kGiveUp after more than kMaxCountedDraws). kDrawBound when all
// kMaxPartnerDraws draws found nothing. On kFound, s2 is the partner;
// otherwise the slot of the last draw.
// The rules draw by draw: each draw one random_index into n entries. The
// reference of find_partner (tests/partner_search_test.cpp, fuzz target
// fuzz_partner); the phases use find_partner.
template <class SlotOf, class Taken>
PartnerSearch find_partner_plain(State& st, int n, MoveKind kind, int s1, int x1, int y1, SlotOf slot_of,
                                 Taken taken, int& s2) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  int count = 0;
  for (int draws = 1;; ++draws) {
    s2 = slot_of(random_index(st, n));
    if (draws >= kMaxPartnerDraws) return PartnerSearch::kDrawBound;
    const int x2 = b.ixs[s2], y2 = b.iys[s2];
    if (kind == kInnerSwap) {
      if (taken(s2)) continue;
      if (b.nboard[x2][y2] <= c.nbord) continue;
      if (++count > kMaxCountedDraws) return PartnerSearch::kNoInnerPartner;
      if (s2 == s1) continue;
    } else {
      if (s2 == s1) continue;
      if (++count > kMaxCountedDraws) return PartnerSearch::kGiveUp;
      if (cell_kind(c, x2, y2) != cell_kind(c, x1, y1)) continue;
    }
    return PartnerSearch::kFound;
  }
}

// find_partner ends every search as find_partner_plain does on a table of
// the same length: the same end, the same s2 and the same generator state.
// Neither the board nor `taken` changes during a search, so what a draw
// means depends on its index alone: 0 not counted, 1 counted and drawn
// again, 2 the partner. A search still going after direct_draws(n) draws
// tabulates that for all n indices and computes the next four generator
// states at once from the present one, which takes the chain of
// multiplications out of each draw; the draws are still judged one by one
// in order, and st.iseed is the state of the last one used.
// With `kinds` known for the table's entries, what a draw means is read
// from kinds->kind (debug builds check it against the board).
template <class SlotOf, class Taken>
PartnerSearch find_partner(State& st, const IndexTable& t, MoveKind kind, int s1, int x1, int y1, SlotOf slot_of,
                           Taken taken, int& s2, const EntryKinds* kinds = nullptr) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  const int kind1 = cell_kind(c, x1, y1);
  auto plain_meaning = [&](int idx) -> int {
    const int q = slot_of(idx);
    if (kind == kInnerSwap) {
      if (taken(q) || b.nboard[b.ixs[q]][b.iys[q]] <= c.nbord) return 0;
      return q == s1 ? 1 : 2;
    }
    if (q == s1) return 0;
    return cell_kind(c, b.ixs[q], b.iys[q]) != kind1 ? 1 : 2;
  };
  const uint8_t* known = kinds != nullptr && kinds->known ? kinds->kind : nullptr;
  auto meaning = [&](int idx) -> int {
    if (known == nullptr) return plain_meaning(idx);
    const int m = [&] {
      if (kind == kInnerSwap) {
        if (known[idx] != kInnerCell) return 0;
        const int q = slot_of(idx);
        if (taken(q)) return 0;
        return q == s1 ? 1 : 2;
      }
      const int q = slot_of(idx);
      if (q == s1) return 0;
      return known[idx] != kind1 ? 1 : 2;
    }();
    assert(m == plain_meaning(idx));
    return m;
  };
  const PartnerSearch overflow = kind == kInnerSwap ? PartnerSearch::kNoInnerPartner : PartnerSearch::kGiveUp;
  int32_t s = st.iseed;
  int draws = 0, count = 0;
  auto end = [&](int idx, PartnerSearch r) {
    st.iseed = s;
    s2 = slot_of(idx);
    return r;
  };
  const int direct = direct_draws(t.n);
  while (draws < direct) {
    s = next_seed(s);
    const int idx = t.index(s);
    if (++draws >= kMaxPartnerDraws) return end(idx, PartnerSearch::kDrawBound);
    const int m = meaning(idx);
    if (m == 0) continue;
    if (++count > kMaxCountedDraws) return end(idx, overflow);
    if (m == 2) return end(idx, PartnerSearch::kFound);
  }
  uint8_t what[kRows + 1];  // what a draw of index i means
  int n0 = 0, n1 = 0, first0 = 0, last0 = 0, first1 = 0, last1 = 0;
  bool partner = false;
  for (int i = 1; i <= t.n; ++i) {
    const int m = meaning(i);
    what[i] = static_cast<uint8_t>(m);
    if (m == 0) {
      if (n0++ == 0) first0 = i;
      last0 = i;
    } else if (m == 1) {
      if (n1++ == 0) first1 = i;
      last1 = i;
    } else {
      partner = true;
    }
  }
  // No partner among the indices, and the counted ones (or the others) in
  // one run of indices, that is one range of states: the search ends by its
  // count or by its bound, and eight draws at a time only need to be
  // counted until the end falls among them.
  const bool run1 = n1 == 0 || last1 - first1 + 1 == n1, run0 = last0 - first0 + 1 == n0;
  if (!partner && (run1 || run0)) {
    auto state_at = [&](int k) { return k < 1 ? 0u : t.first[k]; };  // first state of index k + 1
    const uint32_t lo = run1 ? (n1 == 0 ? 0u : state_at(first1 - 1)) : state_at(first0 - 1);
    const uint32_t width = run1 ? (n1 == 0 ? 0u : state_at(last1) - lo) : state_at(last0) - lo;
    const uint32_t outside = run1 ? 0u : 1u;  // counted: inside the range, or outside it
    if (n1 == 0 || n0 == 0) {
      // every draw counted, or none: the end is known, the states between
      // are skipped
      const int left = n1 == 0 ? kMaxPartnerDraws - draws : std::min(kMaxPartnerDraws - draws, kMaxCountedDraws + 1 - count);
      s = skip_ahead(s, left);
      draws += left;
      return end(t.index(s), draws >= kMaxPartnerDraws ? PartnerSearch::kDrawBound : overflow);
    }
    {
      int draw_room = kMaxPartnerDraws - draws, count_room = kMaxCountedDraws - count;
      draws += take_counted_runs(s, lo, width, outside != 0, draw_room, count_room, count);
    }
    for (;;) {
      int32_t next[8];
      uint32_t counted[8];
      uint32_t total = 0;
      for (int j = 0; j < 8; ++j) {
        next[j] = mul_mod(kJump[j + 1], s);
        counted[j] = (static_cast<uint32_t>(next[j]) - lo < width ? 1u : 0u) ^ outside;
        total += counted[j];
      }
      if (draws + 8 < kMaxPartnerDraws && count + static_cast<int>(total) <= kMaxCountedDraws) {
        draws += 8;
        count += static_cast<int>(total);
        s = next[7];
        continue;
      }
      for (int j = 0; j < 8; ++j) {
        s = next[j];
        if (++draws >= kMaxPartnerDraws) return end(t.index(s), PartnerSearch::kDrawBound);
        if (counted[j] != 0 && ++count > kMaxCountedDraws) return end(t.index(s), overflow);
      }
    }
  }
  for (;;) {
    const int32_t next[4] = {mul_mod(kJump[1], s), mul_mod(kJump[2], s), mul_mod(kJump[3], s), mul_mod(kJump[4], s)};
    const int idx[4] = {t.index(next[0]), t.index(next[1]), t.index(next[2]), t.index(next[3])};
    for (int j = 0; j < 4; ++j) {
      s = next[j];
      if (++draws >= kMaxPartnerDraws) return end(idx[j], PartnerSearch::kDrawBound);
      const int m = what[idx[j]];
      if (m == 0) continue;
      if (++count > kMaxCountedDraws) return end(idx[j], overflow);
      if (m == 2) return end(idx[j], PartnerSearch::kFound);
    }
  }
}

}  // namespace vq
