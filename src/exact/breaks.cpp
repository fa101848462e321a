#include "exact/breaks.h"

#include "base/board_sides.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "base/random.h"
#include "exact/layout.h"

namespace vq::exact {

// The default schedule, measured on generated 16 x 16 puzzles
// (docs/exact.md): the first break once 78 % of the cells are placed, then
// one more at every further cell.
inline constexpr double kFirstBreakAt = 0.78;

std::vector<int> default_schedule(int cells, int breaks) {
  std::vector<int> s;
  const int first = std::max(1, static_cast<int>(kFirstBreakAt * cells + 0.5));
  for (int i = 0; i < breaks; ++i) s.push_back(first + i);
  return s;
}

std::string parse_schedule(const std::string& text, int breaks, std::vector<int>& out) {
  out.clear();
  size_t at = 0;
  auto number = [&](long& v) {
    size_t start = at;
    v = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && v <= 1000000) v = 10 * v + (text[at++] - '0');
    return at > start && v <= 1000000;
  };
  long step = 0;
  for (;;) {
    long d = 0;
    if (!number(d)) return "expected a depth at position " + std::to_string(at + 1) + " of \"" + text + "\"";
    if (!out.empty() && d < out.back()) return "the depths must not decrease (" + std::to_string(d) + " after " + std::to_string(out.back()) + ")";
    out.push_back(static_cast<int>(d));
    if (at == text.size()) break;
    if (text[at] == '+') {
      ++at;
      if (!number(step) || step < 1 || at != text.size())
        return "expected D+S with a step S of at least 1 at the end of \"" + text + "\"";
      break;
    }
    if (text[at] != ',') return "unexpected '" + std::string(1, text[at]) + "' in \"" + text + "\"";
    ++at;
  }
  if (step > 0)
    while (static_cast<int>(out.size()) < breaks) out.push_back(static_cast<int>(std::min<long>(INT_MAX / 2, out.back() + step)));
  if (static_cast<int>(out.size()) < breaks)
    return "gives " + std::to_string(out.size()) + " depths for " + std::to_string(breaks) +
           " breaks (end it with D+S to continue every S cells)";
  out.resize(static_cast<size_t>(breaks));
  return {};
}

namespace {

constexpr uint64_t kCheckMask = 4095;  // workers look at the shared state every 4096 nodes

// The Luby sequence 1 1 2 1 1 2 4 1 1 2 1 1 2 4 8 ... (i from 1): the
// budgets of the restarts in units of --restart-nodes. Mostly short runs,
// now and then a longer one, so that every subtree is searched to its end
// at last and an exhausted tree is still found to be exhausted.
uint64_t luby(uint64_t i) {
  for (;;) {
    uint64_t k = 1;
    while ((uint64_t{1} << k) - 1 < i) ++k;
    if (i == (uint64_t{1} << k) - 1) return uint64_t{1} << (k - 1);
    i -= (uint64_t{1} << (k - 1)) - 1;
  }
}

// A bucket key: the sum of fig[ref[i]] * mul[i]; unused terms read the zero
// after the last level's figures.
struct Key {
  uint16_t ref[4] = {4 * kMaxCells, 4 * kMaxCells, 4 * kMaxCells, 4 * kMaxCells};
  uint32_t mul[4] = {0, 0, 0, 0};
  uint32_t of(const uint8_t* figs) const {
    return figs[ref[0]] * mul[0] + figs[ref[1]] * mul[1] + figs[ref[2]] * mul[2] + figs[ref[3]] * mul[3];
  }
};

// One way of filling a cell: all known sides matched (phase 0), or all but
// one (phase i + 1 misses the i-th known side).
struct Phase {
  int table = 0;     // index in the search's tables
  Key key;           // over the sides that must match
  int side = 0;      // the side that is missed (phases > 0)
  uint16_t need = 0; // where the figure facing that side stands in `figs`
};

struct LevelPlan {
  int cell = 0;
  int depth = 0;  // pieces placed by the search once this one is
  int nphase = 1;
  Phase phase[5];
};

// A subtree: the placements of levels 0..d-1 and the breaks they use.
struct Item {
  std::vector<Cand> placed;
  int breaks = 0;
};

}  // namespace

struct BreakSearch::Impl : Layout {
  BreakOptions opt;
  std::vector<std::unique_ptr<Table>> tables;
  std::vector<LevelPlan> plan;
  std::vector<int> sched;  // opt.schedule, then INT_MAX
  int shared = 0;

  std::atomic<bool> stop{false};
  std::atomic<int> limit{0};  // breaks a board may have to beat the best one
  std::mutex mu;              // guards queue, running, the best board, improvements
  std::condition_variable done_cv;
  std::deque<Item> queue;
  int running = 0;
  bool target_reached = false;
  int best_score = -1;
  Cells best;
  std::vector<Improvement> improvements;  // not yet given to the monitor
  std::atomic<uint64_t> extra_nodes{0};
  std::atomic<uint64_t> restarts{0};

  mutable std::mutex deep_mu;
  std::atomic<int> deepest{0};
  std::atomic<uint64_t> deepest_version{0};
  Cells deepest_cells;

  struct Worker;
  std::vector<std::unique_ptr<Worker>> workers;

  Impl(const Puzzle& p, const BreakOptions& o) : Layout(p), opt(o) {}
  void build();
  std::vector<Item> initial_items(uint64_t& nodes);
  uint64_t published_nodes() const;
  void complete(const Cells& b, int breaks, uint64_t nodes);
};

// One thread: its own shuffled copy of every table and the explicit stack.
struct BreakSearch::Impl::Worker {
  Impl& s;
  int nlev;
  int32_t rng;
  std::vector<std::vector<Cand>> cands;  // per table, buckets shuffled
  struct Lv {
    int depth = 0;
    int nphase = 1;
    struct P {
      Key key;
      const uint32_t* offsets = nullptr;
      const Cand* cands = nullptr;
      int side = 0;
      uint16_t need = 0;
    } ph[5];
  };
  std::vector<Lv> lv;
  uint8_t used[kMaxCells];
  const Cand* cur[kMaxCells];
  const Cand* end[kMaxCells];
  uint8_t phase[kMaxCells];
  int nbrk[kMaxCells + 1];  // breaks used by the levels before
  uint8_t miss_side[kMaxCells];
  uint8_t miss_fig[kMaxCells];
  uint8_t figs[4 * kMaxCells + 4];
  int root = 0;
  uint64_t nodes = 0;
  std::atomic<uint64_t> published{0};
  int local_deepest = 0;
  uint64_t runs = 0;  // searches of a subtree begun, restarts included

  Worker(Impl& impl, int index) : s(impl), nlev(static_cast<int>(impl.plan.size())) {
    // Thread `index` (0-based) draws from the minimal standard generator
    // started at 1 + (seed + 1000003 * index) mod (2^31 - 2).
    rng = static_cast<int32_t>((s.opt.seed + 1000003ULL * static_cast<uint64_t>(index)) % 2147483646ULL) + 1;
    for (const auto& t : s.tables) cands.push_back(t->cands);
    lv.resize(s.plan.size());
    for (size_t l = 0; l < s.plan.size(); ++l) {
      const LevelPlan& p = s.plan[l];
      lv[l].depth = p.depth;
      lv[l].nphase = p.nphase;
      for (int i = 0; i < p.nphase; ++i) {
        auto& q = lv[l].ph[i];
        q.key = p.phase[i].key;
        q.offsets = s.tables[static_cast<size_t>(p.phase[i].table)]->offsets.data();
        q.cands = cands[static_cast<size_t>(p.phase[i].table)].data();
        q.side = p.phase[i].side;
        q.need = p.phase[i].need;
      }
    }
    std::memset(figs, 0, sizeof figs);
    if (s.opt.shuffle) reshuffle();
  }

  // Every bucket of every table in a new random order.
  void reshuffle() {
    for (size_t t = 0; t < cands.size(); ++t) {
      const auto& off = s.tables[t]->offsets;
      for (size_t b = 0; b + 1 < off.size(); ++b)
        for (uint32_t i = off[b + 1] - off[b]; i > 1; --i) {
          rng = next_seed(rng);
          uint32_t j = static_cast<uint32_t>(static_cast<uint64_t>(rng - 1) * i / 2147483646ULL);
          std::swap(cands[t][off[b] + i - 1], cands[t][off[b] + j]);
        }
    }
  }

  void enter(int l, int ph) {
    const auto& q = lv[l].ph[ph];
    uint32_t key = q.key.of(figs);
    cur[l] = q.cands + q.offsets[key];
    end[l] = q.cands + q.offsets[key + 1];
    phase[l] = static_cast<uint8_t>(ph);
    miss_side[l] = static_cast<uint8_t>(q.side);
    miss_fig[l] = figs[q.need];
  }

  // The next phase of level l the schedule and the bound allow, or 0.
  int next_phase(int l, int lim) const {
    int ph = phase[l] + 1;
    if (ph >= lv[l].nphase || nbrk[l] >= lim || lv[l].depth < s.sched[static_cast<size_t>(nbrk[l])]) return 0;
    return ph;
  }

  void replay(const Item& it) {
    std::memcpy(used, s.used0, sizeof used);
    int d = static_cast<int>(it.placed.size());
    for (int l = 0; l < d; ++l) {
      std::memcpy(&figs[4 * l], it.placed[static_cast<size_t>(l)].side, 4);
      used[it.placed[static_cast<size_t>(l)].piece] = 1;
    }
    root = d;
    nbrk[d] = it.breaks;
    enter(d, 0);
  }

  Cells board(int upto, const Item* it = nullptr) const {
    Cells b = s.hint_board;
    for (int l = 0; l <= upto; ++l) {
      const Cand* c = it && l < static_cast<int>(it->placed.size()) ? &it->placed[static_cast<size_t>(l)] : cur[l] - 1;
      b[static_cast<size_t>(s.plan[static_cast<size_t>(l)].cell)] = Placement{c->piece, c->rot};
    }
    return b;
  }

  void note_depth(int l, const Item& it) {
    int filled = l + 1 + static_cast<int>(s.pz.hints.size());
    std::lock_guard<std::mutex> g(s.deep_mu);
    if (filled > s.deepest.load(std::memory_order_relaxed)) {
      s.deepest_cells = board(l, &it);
      s.deepest.store(filled, std::memory_order_relaxed);
      s.deepest_version.fetch_add(1, std::memory_order_relaxed);
    }
    local_deepest = s.deepest.load(std::memory_order_relaxed) - static_cast<int>(s.pz.hints.size());
  }

  enum class End { kDone, kBudget, kStopped };

  // Depth-first search of the item's subtree, for at most `budget` nodes.
  End search(const Item& it, uint64_t budget) {
    replay(it);
    const int last = nlev - 1;
    const int r0 = root;
    const uint64_t stop_at = budget == 0 ? UINT64_MAX : nodes + budget;
    uint64_t n = nodes;
    uint64_t next_check = std::min((n | kCheckMask) + 1, stop_at);
    int lim = s.limit.load(std::memory_order_relaxed);
    int deep = local_deepest;
    int l = r0;
    End result = End::kDone;
    for (;;) {
      const Cand* c = cur[l];
      const Cand* const e = end[l];
      if (phase[l] == 0) {
        while (c < e && used[c->piece]) ++c;
      } else {
        const int k = miss_side[l];
        const uint8_t f = miss_fig[l];
        while (c < e && (used[c->piece] || c->side[k] == f)) ++c;
      }
      if (c == e) {
        if (int ph = next_phase(l, lim)) {
          enter(l, ph);
          continue;
        }
        if (l == r0) break;
        --l;
        used[(cur[l] - 1)->piece] = 0;
        continue;
      }
      cur[l] = c + 1;
      std::memcpy(&figs[4 * l], c->side, 4);
      ++n;
      const int b = nbrk[l] + (phase[l] != 0);
      if (b > lim) continue;  // the bound fell since this level was entered
      if (l == last) {
        nodes = n;
        if (l >= deep) note_depth(l, it);
        s.complete(board(l, &it), b, s.published_nodes() + n - published.load(std::memory_order_relaxed));
        lim = s.limit.load(std::memory_order_relaxed);
        if (s.stop.load(std::memory_order_relaxed)) {
          result = End::kStopped;
          break;
        }
        continue;
      }
      used[c->piece] = 1;
      if (l >= deep) {
        note_depth(l, it);
        deep = local_deepest;
      }
      ++l;
      nbrk[l] = b;
      enter(l, 0);
      if (n >= next_check) {
        next_check = std::min(n + kCheckMask + 1, stop_at);
        nodes = n;
        published.store(n, std::memory_order_relaxed);
        if (s.stop.load(std::memory_order_relaxed)) {
          result = End::kStopped;
          break;
        }
        lim = s.limit.load(std::memory_order_relaxed);
        if (n >= stop_at) {
          result = End::kBudget;
          break;
        }
      }
    }
    nodes = n;
    published.store(n, std::memory_order_relaxed);
    return result;
  }

  void work() {
    for (;;) {
      Item it;
      {
        std::lock_guard<std::mutex> g(s.mu);
        if (s.queue.empty() || s.stop.load()) break;
        it = std::move(s.queue.front());
        s.queue.pop_front();
      }
      for (;;) {
        End e = search(it, s.opt.restart_nodes * luby(++runs));
        if (e != End::kBudget) break;
        s.restarts.fetch_add(1, std::memory_order_relaxed);
        if (s.opt.shuffle) reshuffle();
        // Another subtree waits: this one goes to the end of the queue.
        std::lock_guard<std::mutex> g(s.mu);
        if (!s.queue.empty()) {
          s.queue.push_back(std::move(it));
          it = std::move(s.queue.front());
          s.queue.pop_front();
        }
      }
      if (s.stop.load()) break;
    }
    std::lock_guard<std::mutex> g(s.mu);
    --s.running;
    s.done_cv.notify_all();
  }

  // The children of an item (for the expansion into subtrees).
  void children(const Item& it, int lim, std::vector<Item>& out, uint64_t& count) {
    replay(it);
    int d = root;
    for (;;) {
      for (const Cand* c = cur[d]; c < end[d]; ++c) {
        if (used[c->piece] || (phase[d] != 0 && c->side[miss_side[d]] == miss_fig[d])) continue;
        ++count;
        Item ch = it;
        ch.placed.push_back(*c);
        ch.breaks += phase[d] != 0;
        out.push_back(std::move(ch));
      }
      int ph = next_phase(d, lim);
      if (!ph) break;
      enter(d, ph);
    }
  }
};

void BreakSearch::Impl::build() {
  // No corner piece is kept to some corners: a turned board has its breaks
  // at other depths, so the schedule would not hold for the boards left out.
  Layout::build(opt.order, false);
  shared = shared_sides(pz.nx, pz.ny);
  sched = opt.schedule;
  sched.resize(static_cast<size_t>(opt.breaks));
  sched.push_back(INT_MAX);
  std::map<std::vector<int>, int> by_signature;
  auto table_of = [&](const std::vector<int>& sig) {
    auto it = by_signature.find(sig);
    if (it == by_signature.end()) {
      tables.push_back(make_table(sig));
      it = by_signature.emplace(sig, static_cast<int>(tables.size()) - 1).first;
    }
    return it->second;
  };
  plan.resize(order.size());
  for (size_t l = 0; l < order.size(); ++l) {
    const LevelPattern& lp = patterns[l];
    LevelPlan& P = plan[l];
    P.cell = lp.cell;
    P.depth = static_cast<int>(l) + 1;
    P.phase[0].table = table_of(lp.sig);
    for (int i = 0; i < lp.nref; ++i) {
      P.phase[0].key.ref[i] = lp.ref[i];
      P.phase[0].key.mul[i] = lp.mul[i];
    }
    P.nphase = 1 + lp.nref;
    // Phase i + 1: the i-th known side is free, the others keyed as before
    // (their weights renumbered in side order).
    for (int i = 0; i < lp.nref; ++i) {
      Phase& ph = P.phase[i + 1];
      std::vector<int> sig = lp.sig;
      sig[static_cast<size_t>(2 * lp.ref_side[i])] = kFree;
      ph.table = table_of(sig);
      ph.side = lp.ref_side[i];
      ph.need = lp.ref[i];
      uint32_t mul = 1;
      int t = 0;
      for (int j = 0; j < lp.nref; ++j) {
        if (j == i) continue;
        ph.key.ref[t] = lp.ref[j];
        ph.key.mul[t] = mul;
        mul *= static_cast<uint32_t>(nfig);
        ++t;
      }
    }
  }
}

uint64_t BreakSearch::Impl::published_nodes() const {
  uint64_t n = extra_nodes.load(std::memory_order_relaxed);
  for (const auto& w : workers) n += w->published.load(std::memory_order_relaxed);
  return n;
}

void BreakSearch::Impl::complete(const Cells& b, int breaks, uint64_t nodes) {
  std::lock_guard<std::mutex> g(mu);
  const int score = shared - breaks;
  if (score <= best_score) return;
  best_score = score;
  best = b;
  improvements.push_back(Improvement{score, nodes});
  if (breaks - 1 < limit.load()) limit.store(breaks - 1);
  if (opt.target > 0 && score >= opt.target) {
    target_reached = true;
    stop.store(true);
  }
  if (breaks == 0) stop.store(true);  // nothing better exists
}

// Fixed subtrees for the threads and the parts, as in the complete search:
// the tree is expanded level by level until there are enough of them (the
// number depends only on the number of parts when there are several).
std::vector<Item> BreakSearch::Impl::initial_items(uint64_t& nodes) {
  std::vector<Item> items(1);
  if (opt.parts == 1 && opt.jobs == 1) return items;
  size_t target = static_cast<size_t>(opt.parts > 1 ? 16 * opt.parts : 64 * opt.jobs);
  Worker w(*this, 0);
  if (opt.shuffle) {  // the expansion follows the tables' order, whatever the seed
    w.cands.clear();
    for (const auto& t : tables) w.cands.push_back(t->cands);
    for (size_t l = 0; l < plan.size(); ++l)
      for (int i = 0; i < plan[l].nphase; ++i) w.lv[l].ph[i].cands = w.cands[static_cast<size_t>(plan[l].phase[i].table)].data();
  }
  for (int d = 0; d < static_cast<int>(plan.size()) - 1 && items.size() < target && !items.empty(); ++d) {
    std::vector<Item> next;
    for (const auto& it : items) w.children(it, opt.breaks, next, nodes);
    items = std::move(next);
  }
  std::vector<Item> mine;
  for (size_t i = 0; i < items.size(); ++i)
    if (static_cast<int>(i % static_cast<size_t>(opt.parts)) == opt.part - 1) mine.push_back(std::move(items[i]));
  if (opt.part != 1) nodes = 0;
  return mine;
}

BreakSearch::BreakSearch(const Puzzle& pz, const BreakOptions& opt) : impl_(std::make_unique<Impl>(pz, opt)) {
  impl_->build();
}
BreakSearch::~BreakSearch() = default;
const std::string& BreakSearch::hint_conflict() const { return impl_->conflict; }

Cells BreakSearch::best_board() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  return impl_->best;
}
Cells BreakSearch::deepest_board() const {
  std::lock_guard<std::mutex> g(impl_->deep_mu);
  return impl_->deepest_cells;
}

BreakResult BreakSearch::run(const BreakMonitor& monitor, int tick_ms) {
  Impl& s = *impl_;
  BreakResult res;
  // What the search found, handed over at either end of the run.
  auto found = [&] {
    res.best_score = s.best_score;
    res.best = s.best;
    res.deepest = s.deepest.load();
    res.deepest_board = s.deepest_cells;
  };
  s.deepest.store(static_cast<int>(s.pz.hints.size()));
  s.deepest_cells = s.hint_board;
  s.limit.store(s.opt.breaks);
  if (!s.conflict.empty() || s.plan.empty()) {
    if (s.conflict.empty() && s.opt.part == 1) {  // every cell holds a hint
      s.best = s.hint_board;
      s.best_score = s.shared;
    }
    found();
    return res;
  }
  uint64_t pre = 0;
  std::vector<Item> items = s.initial_items(pre);
  s.extra_nodes.store(pre);
  for (auto& it : items) s.queue.push_back(std::move(it));
  const int nworkers = std::max(1, s.opt.jobs);
  for (int i = 0; i < nworkers; ++i) s.workers.push_back(std::make_unique<Impl::Worker>(s, i));
  s.running = nworkers;
  std::vector<std::thread> threads;
  for (int i = 0; i < nworkers; ++i) threads.emplace_back([&s, i] { s.workers[static_cast<size_t>(i)]->work(); });

  std::vector<Improvement> news;
  auto report = [&] {
    BreakProgress p;
    p.nodes = s.published_nodes();
    p.deepest = s.deepest.load(std::memory_order_relaxed);
    p.deepest_version = s.deepest_version.load(std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> g(s.mu);
      p.best_score = s.best_score;
      news.swap(s.improvements);
      s.improvements.clear();
    }
    bool go = !monitor || monitor(p, news);
    news.clear();
    return go;
  };
  {
    std::unique_lock<std::mutex> g(s.mu);
    while (s.running > 0) {
      s.done_cv.wait_for(g, std::chrono::milliseconds(tick_ms));
      if (s.running == 0) break;
      g.unlock();
      bool go = report();
      g.lock();
      if (!go) {
        res.outcome = Outcome::kStopped;
        s.stop.store(true);
      }
    }
  }
  for (auto& t : threads) t.join();
  res.unreported.swap(s.improvements);  // found after the monitor's last look
  res.nodes = pre;
  for (const auto& w : s.workers) res.nodes += w->nodes;
  res.restarts = s.restarts.load();
  res.target_reached = s.target_reached;
  found();
  return res;
}

}  // namespace vq::exact
