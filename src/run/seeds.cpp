#include "run/seeds.h"

namespace vq {

namespace {

uint32_t bucket_of(const SeedIndex& ix, int32_t v) {
  uint32_t h = (static_cast<uint32_t>(v) * 2654435761u) >> 10;  // 22 bits
  while (ix.first[h] != 0 && ix.key[h] != v) h = (h + 1) & (SeedIndex::kBuckets - 1);
  return h;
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
    uint32_t h = bucket_of(ix, st.iseed);
    int j = ix.first[h];
    while (j != 0 && j <= pos) j = ix.next[j];
    if (j == 0) break;
    out.list(FreeLine().t("reinit iseed at test").i(t));
    out.con(FreeLine().t("reinit iseed at test").i(t));
    seed_from_clock(st, out.platform().local_time());
    pos = j;
  }
  uint32_t h = bucket_of(ix, recorded);
  if (ix.first[h] == 0) {
    ix.key[h] = recorded;
    ix.first[h] = t;
  } else {
    ix.next[ix.last[h]] = t;
  }
  ix.last[h] = t;
  ix.next[t] = 0;
}

}  // namespace vq
