#include "search/pass_start.h"

#include <algorithm>
#include <cassert>

#include "base/geometry.h"
#include "base/run_control.h"
#include "board/board.h"
#include "search/backtrack.h"
#include "search/constraints.h"
#include "search/pass.h"

namespace vq {

namespace {

enum class Step { kCell, kNoCell, kNotFree };

// The next entry of the scarce list: the piece of its slot is the known
// neighbour. The level goes back one: the step repeats the level.
Step scarce_step(State& st, KnownSide& known) {
  const Board& b = st.work;
  const int slot = st.iscl[st.jscl];
  known.x = b.ixs[slot];
  known.y = b.iys[slot];
  known.ned1 = st.kscl[st.jscl];
  st.jscl += 1;
  st.npr -= 1;
  known.nfi1 = b.nz[slot][known.ned1];
  return Step::kCell;
}

// Step npr of the order list: its first reference cell that holds a piece.
Step order_step(State& st, Out& out, KnownSide& known) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  const int level = st.npr;
  if (level > c.npuz) out.both(FreeLine().t("1 npr > nxmax").i(level));
  if (level < 1 || level > kMaxOrder) return Step::kNoCell;
  for (int ref = 1; ref <= st.nordc[level]; ++ref) {
    const int x = st.ixord[level][ref], y = st.iyord[level][ref];
    if (x < 1 || x > c.nx || y < 1 || y > c.ny) continue;
    const int piece = b.nboard[x][y];
    if (piece == 0) continue;
    known.x = x;
    known.y = y;
    const int side = st.kord[level][ref];
    known.ned1 = side;
    if (side < 1 || side > 4) return Step::kNotFree;
    known.nfi1 = b.nz[b.islot[piece]][side];
    return Step::kCell;
  }
  return Step::kNoCell;
}

void border_figure_diagnostic(const State& st, Out& out, const KnownSide& known) {
  const FreeLine head = FreeLine().t("nfi(1).eq.0...");
  out.list(head);
  out.con(head);
  out.list(FreeLine().t("npr =").i(st.npr));
  out.list(FreeLine().t("npr,nz(npr,1 to 4)"));
  const int last = st.npr < kRows ? st.npr : kRows;
  const auto& nz = st.work.nz;
  for (int i = 1; i <= last; ++i)
    out.list(format_lines(layouts::diag_row, {i, nz[i][1], nz[i][2], nz[i][3], nz[i][4]}));
  out.list("");
  out.list(FreeLine().t("ned(1) = ").i(known.ned1));
}

}  // namespace

namespace {

// Room for `need` more stored slots. A full store keeps only the slots
// that the working board and the records of this test hold, renumbered in
// their order (so equal stamps stay equal, different ones different, and a
// slot's stamp stays above the one below it); the records of earlier tests
// are never restored and are emptied.
void make_room(State& st, int need) {
  if (st.nstamp + static_cast<uint32_t>(need) < static_cast<uint32_t>(kStoredSlots)) return;
  constexpr int kWords = kStoredSlots / 64;
  uint64_t held[kWords] = {};
  int32_t before[kWords];  // held slots in the words before
  auto is_held = [&](uint32_t t) { return (held[t >> 6] >> (t & 63) & 1) != 0; };
  auto hold = [&](uint32_t t) { held[t >> 6] |= uint64_t{1} << (t & 63); };
  for (int s = 1; s <= st.wvalid; ++s) hold(st.wstamp[s]);
  for (LevelRecord& r : st.lvsave) {
    if (r.test != st.ntest) {
      r.test = 0;
      r.npl = 0;
      r.top = 0;
      continue;
    }
    for (uint32_t t = r.top; t != 0 && !is_held(t); t = st.placed[t].below) hold(t);
  }
  auto renumber = [&](uint32_t t) -> uint32_t {
    if (t == 0) return 0;
    const uint64_t lower = held[t >> 6] & ((uint64_t{1} << (t & 63)) - 1);
    return static_cast<uint32_t>(before[t >> 6] + bit_count(lower) + 1);
  };
  uint32_t n = 0;
  for (int w = 0; w < kWords; ++w) {
    before[w] = static_cast<int32_t>(n);
    for (uint64_t v = held[w]; v != 0; v &= v - 1) {
      PlacedSlot& e = st.placed[++n];
      e = st.placed[64 * w + __builtin_ctzll(v)];
      e.below = renumber(e.below);  // a lower stamp: its word is counted
    }
  }
  for (int s = 1; s <= st.wvalid; ++s) st.wstamp[s] = renumber(st.wstamp[s]);
  for (LevelRecord& r : st.lvsave)
    if (r.test == st.ntest) r.top = renumber(r.top);
  st.nstamp = n;
  // the records and the board hold at most 258 * 257 + 257 slots
  assert(st.nstamp + static_cast<uint32_t>(need) < static_cast<uint32_t>(kStoredSlots));
}

// Stores the working board's slots above wvalid (filled by the search since
// the last save or restore, or outside the search) under new stamps, with
// their scarce entries: those after the entries of slots 1..wvalid, as a
// state's entries are those of its slots' placements in slot order.
void store_new_slots(State& st) {
  Board& b = st.work;
  if (st.wvalid >= b.npl) return;
  make_room(st, b.npl - st.wvalid);
  for (int s = st.wvalid + 1; s <= b.npl; ++s) {
    PlacedSlot& e = st.placed[++st.nstamp];
    const int x = b.ixs[s], y = b.iys[s];
    for (int k = 0; k < 4; ++k) e.nz[k] = b.nz[s][k + 1];
    e.below = s > 1 ? st.wstamp[s - 1] : 0;
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    const int p = b.nboard[x][y];
    assert(p >= 0 && p <= kRows);  // a piece, or none (a fixed slot's cell can be empty)
    e.piece = static_cast<int16_t>(p);
    e.islot = static_cast<int16_t>(p != 0 ? b.islot[p] : 0);
    e.nscarce = 0;
    st.wstamp[s] = st.nstamp;
  }
  int j = st.nscl;
  while (j > 0 && st.iscl[j] > st.wvalid) --j;
  for (++j; j <= st.nscl; ++j) {
    const int s = st.iscl[j];
    assert(s <= b.npl);
    PlacedSlot& e = st.placed[st.wstamp[s]];
    assert(e.nscarce < 3);  // one entry per empty neighbour of the cell
    e.kscarce[e.nscarce++] = static_cast<int8_t>(st.kscl[j]);
  }
  st.wvalid = b.npl;
}

}  // namespace

void start_level_records(State& st) {
  const Config& c = st.cfg;
  const Board& b = st.work;
  st.wvalid = 0;
  // Every piece on the board stands in the slot its entry names and is off
  // the class lists? Then the search keeps it so (it places free pieces on
  // empty cells), the entries of the pieces on the board are those of the
  // slots, and the others are read by nothing before they are written.
  // Otherwise (a fixed slot overwritten by an earlier test's completion, a
  // piece fixed twice) the search can give a piece on the board a new slot
  // that only a restore of all entries takes back.
  st.wloose = false;
  for (int x = 1; x <= c.nx; ++x)
    for (int y = 1; y <= c.ny; ++y) {
      const int p = b.nboard[x][y];
      if (p == 0) continue;
      const int s = p >= 1 && p <= c.npuz ? b.islot[p] : 0;
      const bool taken = p >= 1 && p <= kRows && (st.wtaken[p >> 6] >> (p & 63) & 1) != 0;
      if (s < 1 || s > b.npl || b.ixs[s] != x || b.iys[s] != y || !taken) st.wloose = true;
    }
}

void save_level(State& st, int level) {
  // the phase saves level 0, the cycles the level npr of a placement, which
  // is at most the last step of the order list
  assert(level >= 0 && level <= kMaxOrder);
  const Board& b = st.work;
  assert(b.npl >= 0 && b.npl <= kRows);
  LevelRecord& record = st.lvsave[level];
  store_new_slots(st);
  if (st.wloose) std::copy_n(b.islot + 1, st.cfg.npuz, record.islot + 1);
  record.test = st.ntest;
  record.npl = b.npl;
  record.top = b.npl > 0 ? st.wstamp[b.npl] : 0;
  record.nscore = st.nscore;
  std::copy_n(st.wtaken, kPieceWords, record.taken);
  record.nscl = st.nscl;
  record.jscl = st.jscl;
}

int restore_level(State& st, Out& out, int level) {
  const Config& c = st.cfg;
  // A jump back by a negative nbi can leave a level above the last record.
  int restored = level > kMaxOrder ? kMaxOrder : level;
  if (restored < 0) restored = 0;
  while (restored > 0 && st.lvsave[restored].test != st.ntest) --restored;
  const LevelRecord& record = st.lvsave[restored];
  Board& b = st.work;
  // Slots filled outside the search are not stored: then all slots anew.
  const int known = st.wvalid >= b.npl ? b.npl : 0;
  // The record's slots from the top down to the first one the working board
  // shares: equal stamps at slot s mean equal slots 1..s.
  uint32_t path[kRows + 1];
  int shared = record.npl;
  for (uint32_t t = record.top; shared > 0 && !(shared <= known && st.wstamp[shared] == t); --shared) {
    path[shared] = t;
    t = st.placed[t].below;
  }
  if (known == b.npl) {
    // empty the cells of the working board's own slots after the shared ones
    for (int s = b.npl; s > shared; --s) b.nboard[b.ixs[s]][b.iys[s]] = 0;
  } else {
    for (int x = 1; x <= c.nx; ++x) std::fill_n(&b.nboard[x][1], c.ny, 0);
  }
  // the scarce entries of the shared slots stay, those of the record's
  // other slots follow them
  int m = std::min(st.nscl, record.nscl);
  while (m > 0 && st.iscl[m] > shared) --m;
  for (int s = shared + 1; s <= record.npl; ++s) {
    const uint32_t t = path[s];
    assert(t >= 1 && t <= st.nstamp);  // every saved slot is stored
    const PlacedSlot& e = st.placed[t];
    b.ixs[s] = e.x;
    b.iys[s] = e.y;
    for (int k = 0; k < 4; ++k) b.nz[s][k + 1] = e.nz[k];
    st.wstamp[s] = t;
    const int p = e.piece;
    b.nboard[e.x][e.y] = p;
    if (p != 0) b.islot[p] = e.islot;
    for (int k = 0; k < e.nscarce; ++k) {
      ++m;
      st.iscl[m] = s;
      st.kscl[m] = e.kscarce[k];
    }
  }
  assert(m == record.nscl);
  // A piece on the board outside its slot may have been given a new slot
  // since the save: the entries of all pieces come back.
  if (st.wloose) std::copy_n(record.islot + 1, c.npuz, b.islot + 1);
  std::copy_n(record.taken, kPieceWords, st.wtaken);
  st.wvalid = record.npl;
  b.npl = record.npl;
  st.nscore = record.nscore;
  st.nscl = record.nscl;
  st.jscl = record.jscl;
  st.npr = restored + 1;
  if (st.npr > c.npuz) out.con(FreeLine().t("0 npr > nxmax").i(st.npr));
  return restored;
}

void choose_and_fill(State& st, Out& out, CellToFill& cell) {
  KnownSide known;
  Step step = (st.nscl != 0 && st.jscl <= st.nscl) ? scarce_step(st, known) : order_step(st, out, known);
  for (;;) {
    if (step == Step::kNoCell) return;
    if (step == Step::kCell) {
      if (known.nfi1 == 0) {
        border_figure_diagnostic(st, out, known);
        return;
      }
      if (collect_constraints(st, known, cell)) {
        dispatch_pass(st, out, cell);
        return;
      }
    }
    st.npr += 1;
    step = order_step(st, out, known);
  }
}

void pass_start_cycles(State& st, Out& out) {
  CellToFill cell;  // the cell of the current cycle
  for (;;) {
    check_run(out.control());
    st.moves += 1.0;
    if (!(st.moves < st.cfg.maxmoves)) {
      st.iend = kMoveLimit;
      return;
    }
    if (st.npr > st.norder) {
      st.iend = kOrderListEnd;
      return;
    }
    if (st.iok != kPlaced) {
      backtrack(st);
      restore_level(st, out, st.npr);
    } else {
      if (st.npr != 0) save_level(st, st.npr);
      st.npr += 1;
    }
    st.iok = kNotPlaced;
    choose_and_fill(st, out, cell);
  }
}

}  // namespace vq
