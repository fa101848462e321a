// The partner search of the later phases against the rules drawn one at a
// time: on a board and a list of candidate slots made from the input, the
// fast search (find_partner) must end as find_partner_plain does, with the
// same partner slot and the same generator state; the program stops at the
// first difference.
//
// Input bytes, each taken modulo what it chooses (missing bytes read as 0):
//   0, 1      columns and rows, 2..8 each
//   2..5      the generator state (1..2^31 - 2)
//   6         the number n of candidate entries, 1..nx * ny
//   7         the entry whose slot is the first slot of the move
//   then      n slots, one per entry (repeats allowed), n bits of the slots
//             an earlier move took (inner swaps only), and one swap per cell
//             that shuffles the pieces over the cells before the slots are
//             numbered column by column
#include <cstdint>
#include <cstdlib>

#include "harness.h"
#include "phases/partner_search.h"

namespace {

struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;
  unsigned next() { return at < size ? data[at++] : 0u; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vq;
  Bytes in{data, size};
  fuzz::MappedState mapped;
  State& st = *mapped;
  const int nx = 2 + static_cast<int>(in.next() % 7), ny = 2 + static_cast<int>(in.next() % 7);
  st.cfg.set_size(nx, ny);
  const int npuz = st.cfg.npuz;
  uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) seed = seed << 8 | in.next();
  const int32_t seed0 = static_cast<int32_t>(1 + seed % static_cast<uint32_t>(kModulus - 1));
  const int n = 1 + static_cast<int>(in.next() % static_cast<unsigned>(npuz));
  const int first = 1 + static_cast<int>(in.next() % static_cast<unsigned>(n));
  int entry[kRows + 1];
  for (int i = 1; i <= n; ++i) entry[i] = 1 + static_cast<int>(in.next() % static_cast<unsigned>(npuz));
  bool taken_slot[kRows + 1] = {};
  for (int i = 1; i <= n; i += 8) {
    const unsigned bits = in.next();
    for (int j = 0; j < 8 && i + j <= n; ++j)
      if (bits >> j & 1u) taken_slot[entry[i + j]] = true;
  }
  // pieces 1..npuz shuffled over the cells, slot s the s-th cell column by column
  int piece[kRows + 1];
  for (int s = 1; s <= npuz; ++s) piece[s] = s;
  for (int s = npuz; s > 1; --s) {
    const int o = 1 + static_cast<int>(in.next() % static_cast<unsigned>(s));
    const int t = piece[s];
    piece[s] = piece[o];
    piece[o] = t;
  }
  Board& b = st.work;
  int s = 0;
  for (int x = 1; x <= nx; ++x)
    for (int y = 1; y <= ny; ++y) {
      ++s;
      b.ixs[s] = x;
      b.iys[s] = y;
      b.nboard[x][y] = piece[s];
      b.islot[piece[s]] = s;
    }
  b.npl = npuz;

  const int s1 = entry[first];
  const int x1 = b.ixs[s1], y1 = b.iys[s1];
  const MoveKind kind = cell_kind(st.cfg, x1, y1) == kInnerCell ? kInnerSwap : kBorderSwap;
  auto slot_of = [&](int i) { return entry[i]; };
  auto taken = [&](int q) { return taken_slot[q]; };
  IndexTable table;
  build_index_table(table, n);

  int s2_plain = -1, s2_fast = -1;
  st.iseed = seed0;
  const PartnerSearch plain = find_partner_plain(st, n, kind, s1, x1, y1, slot_of, taken, s2_plain);
  const int32_t seed_plain = st.iseed;
  st.iseed = seed0;
  const PartnerSearch fast = find_partner(st, table, kind, s1, x1, y1, slot_of, taken, s2_fast);
  if (fast != plain || s2_fast != s2_plain || st.iseed != seed_plain) std::abort();
  return 0;
}
