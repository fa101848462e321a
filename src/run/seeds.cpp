#include "run/seeds.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace vq {

namespace {

// The top bits of a multiplicative hash (the low ones repeat the low bits
// of the seed: clock seeds are all odd).
uint32_t bucket_of(const SeedIndex& ix, int32_t v) {
  return (static_cast<uint32_t>(v) * 2654435761u) >> (32 - std::countr_zero(ix.nbuckets));
}

// The first test with seed value v (its head), 0 when none has it.
int head_of(const State& st, int32_t v) {
  const SeedIndex& ix = st.seeds;
  if (ix.nbuckets == 0) return 0;
  int t = ix.head[bucket_of(ix, v)];
  while (t != 0 && st.lseed[t] != v) t = ix.chain[t];
  return t;
}

void link_head(State& st, int t) {
  SeedIndex& ix = st.seeds;
  const uint32_t h = bucket_of(ix, st.lseed[t]);
  ix.chain[t] = ix.head[h];
  ix.head[h] = t;
}

// Makes room for one more head: at most half of the buckets are filled.
void grow(State& st, int upto) {
  SeedIndex& ix = st.seeds;
  if (ix.nbuckets != 0 && 2 * static_cast<uint32_t>(ix.nheads + 1) <= ix.nbuckets) return;
  ix.nbuckets = ix.nbuckets == 0 ? SeedIndex::kMinBuckets : 2 * ix.nbuckets;
  assert(ix.nbuckets <= SeedIndex::kMaxBuckets);
  std::memset(ix.head, 0, ix.nbuckets * sizeof ix.head[0]);
  for (int t = 1; t < upto; ++t)
    if (ix.last[t] != 0) link_head(st, t);
}

}  // namespace

void seed_bookkeeping(State& st, Out& out) {
  SeedIndex& ix = st.seeds;
  const int t = st.ntest;
  const int32_t recorded = st.iseed;
  st.lseed[t] = recorded;
  // Scan tests 1..t-1 in order: at each earlier test whose seed equals the
  // current one, reseed and go on with the tests after it.
  int pos = 0;  // tests 1..pos have been scanned
  for (;;) {
    int j = head_of(st, st.iseed);
    while (j != 0 && j <= pos) j = ix.next[j];
    if (j == 0) break;
    out.list(FreeLine().t("reinit iseed at test").i(t));
    out.con(FreeLine().t("reinit iseed at test").i(t));
    seed_from_clock(st, out.platform().local_time());
    pos = j;
  }
  ix.next[t] = 0;
  if (const int h = head_of(st, recorded); h != 0) {
    ix.last[t] = 0;
    ix.next[ix.last[h]] = t;
    ix.last[h] = t;
    return;
  }
  grow(st, t);
  ix.last[t] = t;
  ++ix.nheads;
  link_head(st, t);
}

}  // namespace vq
