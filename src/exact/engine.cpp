#include "exact/engine.h"

#include "exact/layout.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace vq::exact {

namespace {

// A cell of the search order with what it needs to find its bucket.
struct Level {
  int cell = 0;
  int nref = 0;
  // The key of the bucket: the sum of fig[ref[i]] * mul[i] over the figures
  // shown by the placed pieces (4 bytes per level); unused terms read a zero.
  uint16_t ref[4] = {4 * kMaxCells, 4 * kMaxCells, 4 * kMaxCells, 4 * kMaxCells};
  uint32_t mul[4] = {0, 0, 0, 0};
  const uint32_t* offsets = nullptr;
  const Cand* cands = nullptr;
};

// A subtree: the choices (index in the bucket) at levels 0..depth-1, then
// the range [lo, hi) of the bucket at level `depth`.
struct Item {
  std::vector<uint16_t> path;
  uint32_t lo = 0, hi = UINT32_MAX;
};

// Lexicographic comparison of two paths over their common length.
int compare_prefix(const uint16_t* a, size_t na, const uint16_t* b, size_t nb) {
  size_t n = std::min(na, nb);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

struct Recorded {
  std::vector<uint16_t> path;
  Cells cells;
};

constexpr uint64_t kCheckMask = 4095;  // workers look at the shared state every 4096 nodes

}  // namespace

std::vector<int> cell_order(int nx, int ny, Order order) {
  if (order == Order::kColumns || order == Order::kSpiralBack) {
    // The rows or spiral order of the board with columns and rows swapped.
    std::vector<int> out;
    for (int c : cell_order(ny, nx, order == Order::kColumns ? Order::kRows : Order::kSpiral))
      out.push_back((c % ny) * nx + c / ny);
    return out;
  }
  std::vector<int> out;
  out.reserve(static_cast<size_t>(nx * ny));
  auto at = [&](int x, int y) { out.push_back((y - 1) * nx + (x - 1)); };
  if (order == Order::kRows) {
    for (int y = 1; y <= ny; ++y)
      for (int x = 1; x <= nx; ++x) at(x, y);
    return out;
  }
  // Rings from the outside in, each clockwise from its top-left cell.
  auto ring = [&](int x0, int y0, int x1, int y1) {
    if (x0 > x1 || y0 > y1) return;
    if (y0 == y1) {
      for (int x = x0; x <= x1; ++x) at(x, y0);
      return;
    }
    if (x0 == x1) {
      for (int y = y0; y <= y1; ++y) at(x0, y);
      return;
    }
    for (int x = x0; x <= x1; ++x) at(x, y0);
    for (int y = y0 + 1; y <= y1; ++y) at(x1, y);
    for (int x = x1 - 1; x >= x0; --x) at(x, y1);
    for (int y = y1 - 1; y > y0; --y) at(x0, y);
  };
  if (order == Order::kSpiral) {
    for (int r = 0; 1 + r <= nx - r && 1 + r <= ny - r; ++r) ring(1 + r, 1 + r, nx - r, ny - r);
    return out;
  }
  ring(1, 1, nx, ny);
  for (int y = 2; y <= ny - 1; ++y)
    for (int x = 2; x <= nx - 1; ++x) at(x, y);
  return out;
}

SideCount side_count(const Puzzle& pz, const Cells& b) {
  return count_sides(
      pz.nx, pz.ny, [&](int col, int row) { return b[static_cast<size_t>(row * pz.nx + col)].piece >= 0; },
      [&](int col, int row, int k) {
        const Placement& p = b[static_cast<size_t>(row * pz.nx + col)];
        return shown(pz.sides[static_cast<size_t>(p.piece)], p.rot, k);
      });
}

void count_edges(const Puzzle& pz, const Cells& b, int& matched, int& total) {
  matched = side_count(pz, b).matched;
  total = shared_sides(pz.nx, pz.ny);
}

// ---------------------------------------------------------------------------

struct Search::Impl : Layout {
  Options opt;

  std::vector<Level> levels;
  std::vector<std::unique_ptr<Table>> tables;

  // Shared state of a run.
  std::atomic<bool> stop{false};
  std::atomic<bool> flagged{false};  // stopped by opt.stop_flag
  std::atomic<bool> full{false};  // the kept solutions reached the limit
  std::atomic<int> hungry{0};     // idle workers waiting for work
  bool stop_at_limit = true;
  size_t keep = 1;
  std::mutex mu;  // guards queue, idle, recorded, threshold
  std::condition_variable cv;       // workers wait here for items
  std::condition_variable done_cv;  // the calling thread waits here
  std::deque<Item> queue;
  std::atomic<int> queued{0};
  int idle = 0;
  int nworkers = 1;
  bool finished = false;
  std::vector<Recorded> recorded;  // sorted by path
  std::atomic<uint64_t> solutions{0};
  std::atomic<uint64_t> extra_nodes{0};

  // A worker saw the stop flag: every worker and the calling thread stop.
  void stop_by_flag() {
    std::lock_guard<std::mutex> g(mu);
    flagged.store(true);
    stop.store(true);
    cv.notify_all();
    done_cv.notify_all();
  }

  mutable std::mutex best_mu;
  std::atomic<int> deepest{0};
  std::atomic<uint64_t> deepest_version{0};
  Cells deepest_board;

  struct Worker;
  std::vector<std::unique_ptr<Worker>> workers;

  Impl(const Puzzle& p, const Options& o) : Layout(p), opt(o) {}
  // The cell order and the candidate table of each level.
  void build();
  void record(const std::vector<uint16_t>& path, const Cells& cells);
  bool beyond_threshold(const uint16_t* path, size_t n);
  std::vector<Item> initial_items(uint64_t& nodes);
  Result run(const Monitor& monitor, int tick_ms);
  Result result_of(uint64_t nodes, uint64_t sols);
  bool decided() const { return full.load(); }
};

// The state of one thread: the explicit stack of the depth-first search.
struct Search::Impl::Worker {
  Impl& s;
  const Level* lv;
  int nlev;
  // One flag per piece: with it a node costs a quarter fewer instructions
  // than with a test in a 256-bit set (measured), and the search spends most of
  // its time skipping candidates whose piece is used.
  uint8_t used[kMaxCells];
  // Per level the bucket's range; once a level holds a piece, cur[l] stands
  // just after it (see placed()).
  const Cand* cur[kMaxCells];
  const Cand* end[kMaxCells];
  const Cand* begin[kMaxCells];
  uint8_t figs[4 * kMaxCells + 4];  // figures shown by the piece of each level, then a zero
  uint16_t path[kMaxCells];
  int root = 0;
  int at = 0;  // level to go on from after a pause
  uint64_t nodes = 0;
  uint64_t solutions = 0;
  std::atomic<uint64_t> published{0};
  int local_deepest = 0;
  bool recorded_in_item = false;

  explicit Worker(Impl& impl) : s(impl), lv(impl.levels.data()), nlev(static_cast<int>(impl.levels.size())) {
    std::memset(figs, 0, sizeof figs);
  }

  const Cand* placed(int l) const { return cur[l] - 1; }

  // Called with cur[l] already moved past `c`.
  void put(int l, const Cand* c) { std::memcpy(&figs[4 * l], c->side, 4); }

  bool is_used(int p) const { return used[p] != 0; }
  void flip(int p) { used[p] ^= 1; }

  const Cand* bucket(int l, const Cand*& e) const {
    const Level& L = lv[l];
    uint32_t key = figs[L.ref[0]] * L.mul[0] + figs[L.ref[1]] * L.mul[1] + figs[L.ref[2]] * L.mul[2] +
                   figs[L.ref[3]] * L.mul[3];
    e = L.cands + L.offsets[key + 1];
    return L.cands + L.offsets[key];
  }

  // Puts the pieces of the item's path on the board; false when the path
  // does not fit this tree (never for items made by the search itself).
  bool replay(const Item& it) {
    std::memcpy(used, s.used0, sizeof used);
    int d = static_cast<int>(it.path.size());
    for (int l = 0; l < d; ++l) {
      const Cand* e;
      const Cand* b = bucket(l, e);
      if (b + it.path[l] >= e) return false;
      begin[l] = b;
      cur[l] = b + it.path[l] + 1;
      end[l] = cur[l];
      put(l, b + it.path[l]);
      path[l] = it.path[l];
      flip(placed(l)->piece);
    }
    root = d;
    at = d;
    const Cand* e;
    const Cand* b = bucket(d, e);
    begin[d] = b;
    cur[d] = b + std::min<size_t>(it.lo, static_cast<size_t>(e - b));
    end[d] = it.hi == UINT32_MAX ? e : b + std::min<size_t>(it.hi, static_cast<size_t>(e - b));
    return true;
  }

  void fill_path(int upto) {
    for (int l = root; l <= upto; ++l) path[l] = static_cast<uint16_t>(placed(l) - begin[l]);
  }

  Cells board(int upto) const {
    Cells b = s.hint_board;
    for (int l = 0; l <= upto; ++l)
      b[static_cast<size_t>(lv[l].cell)] = Placement{placed(l)->piece, placed(l)->rot};
    return b;
  }

  void note_depth(int l) {
    int filled = l + 1 + static_cast<int>(s.pz.hints.size());
    std::lock_guard<std::mutex> g(s.best_mu);
    if (filled > s.deepest.load(std::memory_order_relaxed)) {
      s.deepest_board = board(l);
      s.deepest.store(filled, std::memory_order_relaxed);
      s.deepest_version.fetch_add(1, std::memory_order_relaxed);
    }
    local_deepest = s.deepest.load(std::memory_order_relaxed) - static_cast<int>(s.pz.hints.size());
  }

  // Hands the shallowest untried alternatives of this stack to the queue.
  void donate(int l) {
    for (int d = root; d <= l && d < nlev - 3; ++d) {
      if (cur[d] >= end[d]) continue;
      Item it;
      fill_path(d - 1);
      it.path.assign(path, path + d);
      it.lo = static_cast<uint32_t>(cur[d] - begin[d]);
      it.hi = static_cast<uint32_t>(end[d] - begin[d]);
      end[d] = cur[d];
      {
        std::lock_guard<std::mutex> g(s.mu);
        s.queue.push_back(std::move(it));
        s.queued.fetch_add(1);
      }
      s.cv.notify_one();
      return;
    }
  }

  // The periodic look at the shared state; false ends the item.
  bool check(int l) {
    published.store(nodes, std::memory_order_relaxed);
    if (s.stop.load(std::memory_order_relaxed)) return false;
    if (s.opt.stop_flag != nullptr && s.opt.stop_flag->load(std::memory_order_relaxed) != 0) {
      s.stop_by_flag();
      return false;
    }
    if (s.full.load(std::memory_order_relaxed)) {
      fill_path(l);
      if (s.beyond_threshold(path, static_cast<size_t>(l + 1))) return false;
    }
    if (s.hungry.load(std::memory_order_relaxed) > s.queued.load(std::memory_order_relaxed)) donate(l);
    return true;
  }

  void solution(int l) {
    ++solutions;
    if (l >= local_deepest) note_depth(l);
    if (!s.stop_at_limit && s.opt.on_solution) s.opt.on_solution(board(nlev - 1));
    // Counting all: only the first solution of an item can come first in
    // the tree order.
    if (!s.stop_at_limit && recorded_in_item) return;
    recorded_in_item = true;
    fill_path(nlev - 1);
    s.record(std::vector<uint16_t>(path, path + nlev), board(nlev - 1));
  }

  // Depth-first search of the subtree set up by replay(). The loop keeps
  // its scalars in locals: the figure stores would make the compiler load
  // every member again.
  // With a budget: returns false, the stack kept for the next call, when
  // the node count reaches `budget` first; true when the subtree is done.
  bool search(uint64_t budget = UINT64_MAX) {
    const Level* const lvl = lv;
    const int last = nlev - 1;
    const int r0 = root;
    int deep = local_deepest;
    uint64_t n = nodes;
    uint64_t next_check = std::min((n | kCheckMask) + 1, budget);
    int l = at;
    for (;;) {
      const Cand* c = cur[l];
      const Cand* const e = end[l];
      while (c < e && is_used(c->piece)) ++c;
      if (c == e) {
        if (l == r0) break;
        --l;
        flip(placed(l)->piece);
        continue;
      }
      cur[l] = c + 1;
      put(l, c);
      ++n;
      if (l == last) {
        nodes = n;
        solution(l);
        deep = local_deepest;
        if (s.stop_at_limit && s.full.load(std::memory_order_relaxed)) {
          fill_path(l);
          if (s.beyond_threshold(path, static_cast<size_t>(l + 1))) break;
        }
        continue;
      }
      flip(c->piece);
      if (l >= deep) {
        note_depth(l);
        deep = local_deepest;
      }
      ++l;
      const Level& L = lvl[l];
      // Most cells have at most two sides fixed by earlier ones.
      uint32_t key = figs[L.ref[0]] * L.mul[0] + figs[L.ref[1]] * L.mul[1];
      if (L.nref > 2) key += figs[L.ref[2]] * L.mul[2] + figs[L.ref[3]] * L.mul[3];
      const Cand* const nb = L.cands + L.offsets[key];
      begin[l] = nb;
      cur[l] = nb;
      end[l] = L.cands + L.offsets[key + 1];
      if (n >= next_check) {
        next_check = std::min(n + kCheckMask + 1, budget);
        nodes = n;
        if (!check(l - 1)) break;
        if (n >= budget) {
          at = l;
          return false;
        }
      }
    }
    nodes = n;
    return true;
  }

  void work() {
    for (;;) {
      Item it;
      {
        std::unique_lock<std::mutex> g(s.mu);
        for (;;) {
          if (s.finished || s.stop.load()) {
            published.store(nodes, std::memory_order_relaxed);
            return;
          }
          if (!s.queue.empty()) {
            it = std::move(s.queue.front());
            s.queue.pop_front();
            s.queued.fetch_sub(1);
            break;
          }
          ++s.idle;
          if (s.idle == s.nworkers) {
            s.finished = true;
            s.cv.notify_all();
            s.done_cv.notify_all();
            published.store(nodes, std::memory_order_relaxed);
            return;
          }
          s.hungry.fetch_add(1);
          s.cv.wait(g);
          s.hungry.fetch_sub(1);
          --s.idle;
        }
      }
      if (s.full.load()) {
        uint16_t start[kMaxCells];
        size_t n = it.path.size();
        std::copy(it.path.begin(), it.path.end(), start);
        start[n] = static_cast<uint16_t>(std::min<uint32_t>(it.lo, 65535));
        if (s.beyond_threshold(start, n + 1)) continue;
      }
      if (!replay(it)) continue;
      recorded_in_item = false;
      search();
      published.store(nodes, std::memory_order_relaxed);
    }
  }
};

void Search::Impl::build() {
  Layout::build(opt.order, opt.symmetry);
  std::map<std::vector<int>, const Table*> by_signature;
  levels.resize(order.size());
  for (size_t li = 0; li < order.size(); ++li) {
    const LevelPattern& lp = patterns[li];
    Level& L = levels[li];
    L.cell = lp.cell;
    L.nref = lp.nref;
    for (int i = 0; i < lp.nref; ++i) {
      L.ref[i] = lp.ref[i];
      L.mul[i] = lp.mul[i];
    }
    auto it = by_signature.find(lp.sig);
    if (it == by_signature.end()) {
      tables.push_back(make_table(lp.sig));
      it = by_signature.emplace(lp.sig, tables.back().get()).first;
    }
    L.offsets = it->second->offsets.data();
    L.cands = it->second->cands.data();
  }
}

void Search::Impl::record(const std::vector<uint16_t>& path, const Cells& cells) {
  std::lock_guard<std::mutex> g(mu);
  auto less = [](const Recorded& a, const std::vector<uint16_t>& b) { return a.path < b; };
  auto pos = std::lower_bound(recorded.begin(), recorded.end(), path, less);
  if (recorded.size() >= keep) {
    if (pos == recorded.end()) return;
    recorded.pop_back();
  }
  recorded.insert(pos, Recorded{path, cells});
  if (recorded.size() >= keep && stop_at_limit) {
    full.store(true);
    if (opt.any) {
      stop.store(true);
      cv.notify_all();
      done_cv.notify_all();
    }
  }
}

bool Search::Impl::beyond_threshold(const uint16_t* path, size_t n) {
  std::lock_guard<std::mutex> g(mu);
  if (recorded.size() < keep) return false;
  const auto& th = recorded.back().path;
  int c = compare_prefix(path, n, th.data(), th.size());
  // Equal over the whole threshold path: the worker stands on that
  // solution itself, and everything after it comes later.
  return c > 0 || (c == 0 && n >= th.size());
}

// Fixed subtrees for the threads and the parts: the tree is expanded level
// by level until there are enough subtrees (the number depends only on the
// number of parts when there are several, so that parts are the same for
// every number of threads).
std::vector<Item> Search::Impl::initial_items(uint64_t& nodes) {
  std::vector<Item> items;
  int nlev = static_cast<int>(levels.size());
  if (opt.parts == 1 && opt.jobs == 1) {
    items.push_back(Item{});
    return items;
  }
  size_t target = static_cast<size_t>(opt.parts > 1 ? 16 * opt.parts : 64 * opt.jobs);
  std::vector<std::vector<uint16_t>> frontier(1);
  Worker w(*this);
  for (int d = 0; d < nlev - 1 && frontier.size() < target && !frontier.empty(); ++d) {
    std::vector<std::vector<uint16_t>> next;
    for (const auto& pre : frontier) {
      Item it;
      it.path = pre;
      w.replay(it);
      for (const Cand* c = w.cur[d]; c < w.end[d]; ++c) {
        if (w.is_used(c->piece)) continue;
        ++nodes;
        std::vector<uint16_t> child = pre;
        child.push_back(static_cast<uint16_t>(c - w.begin[d]));
        next.push_back(std::move(child));
      }
    }
    frontier = std::move(next);
  }
  for (size_t i = 0; i < frontier.size(); ++i)
    if (static_cast<int>(i % static_cast<size_t>(opt.parts)) == opt.part - 1) items.push_back(Item{frontier[i], 0, UINT32_MAX});
  if (opt.part != 1) nodes = 0;  // the expansion is counted once, in the first part
  return items;
}

Result Search::Impl::run(const Monitor& monitor, int tick_ms) {
  Result res;
  res.symmetry_broken = symmetry;
  res.symmetry_piece = sym_piece;
  res.symmetry_factor = sym_factor;
  stop_at_limit = !opt.all || opt.limit > 0;
  keep = opt.limit > 0 ? static_cast<size_t>(opt.limit) : 1;
  deepest.store(static_cast<int>(pz.hints.size()));
  deepest_board = hint_board;

  if (!conflict.empty()) {
    res.deepest = deepest.load();
    res.deepest_board = deepest_board;
    return res;
  }
  if (levels.empty()) {  // every cell holds a hint
    if (opt.part == 1) {
      res.solutions = 1;
      res.recorded.push_back(hint_board);
      if (!stop_at_limit && opt.on_solution) opt.on_solution(hint_board);
    }
    res.deepest = ncell;
    res.deepest_board = hint_board;
    return res;
  }

  uint64_t pre_nodes = 0;
  std::vector<Item> items = initial_items(pre_nodes);
  if (opt.any && items.size() > 2) {
    // Spread over the tree (bit-reversed order): the threads start far
    // apart, so that one barren region does not hold them all.
    size_t bits = 0;
    while ((size_t{1} << bits) < items.size()) ++bits;
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
      size_t r = 0;
      for (size_t b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
      if (r < items.size()) queue.push_back(std::move(items[r]));
    }
  } else {
    for (auto& it : items) queue.push_back(std::move(it));
  }
  nworkers = std::max(1, opt.jobs);
  for (int i = 0; i < nworkers; ++i) workers.push_back(std::make_unique<Worker>(*this));
  std::vector<std::thread> threads;
  for (int i = 0; i < nworkers; ++i) threads.emplace_back([this, i] { workers[static_cast<size_t>(i)]->work(); });

  auto progress = [&] {
    Progress p;
    p.nodes = pre_nodes;
    for (const auto& w : workers) p.nodes += w->published.load(std::memory_order_relaxed);
    p.deepest = deepest.load(std::memory_order_relaxed);
    p.deepest_version = deepest_version.load(std::memory_order_relaxed);
    std::lock_guard<std::mutex> g(mu);
    p.solutions = recorded.size();
    return p;
  };
  {
    std::unique_lock<std::mutex> g(mu);
    while (!finished && !stop.load()) {
      done_cv.wait_for(g, std::chrono::milliseconds(tick_ms));
      if (finished || !monitor) continue;
      g.unlock();
      bool go = monitor(progress());
      g.lock();
      if (!go) {
        res.outcome = Outcome::kStopped;
        stop.store(true);
        cv.notify_all();
      }
    }
  }
  for (auto& t : threads) t.join();
  if (flagged.load()) res.outcome = Outcome::kStopped;

  uint64_t nodes = pre_nodes, sols = 0;
  for (const auto& w : workers) {
    nodes += w->nodes;
    sols += w->solutions;
  }
  Result r = result_of(nodes, sols);
  r.outcome = res.outcome;
  return r;
}

Result Search::Impl::result_of(uint64_t nodes, uint64_t sols) {
  Result res;
  res.symmetry_broken = symmetry;
  res.symmetry_piece = sym_piece;
  res.symmetry_factor = sym_factor;
  res.nodes = nodes;
  for (auto& r : recorded) res.recorded.push_back(std::move(r.cells));
  recorded.clear();
  res.solutions = stop_at_limit ? res.recorded.size() : sols;
  res.deepest = deepest.load();
  res.deepest_board = deepest_board;
  return res;
}

namespace {

// Searches of the same puzzle in different cell orders on the calling
// thread, taking turns, until one of them finds its solutions or searches
// its whole tree. A turn is 2^14 nodes in the first round and half as long
// again in each further one (a spiral order's turn half as long as a row
// or column order's: measured on the 7 x 7 to 9 x 9 benchmark puzzles), so
// a puzzle that one order answers at once costs little, and the total is a
// small multiple of the better order's nodes. The turns are counted in
// nodes: the answer is the same on every run.
Result run_turns(const std::vector<Search::Impl*>& impls, const Monitor& monitor, int tick_ms, int& winner) {
  std::vector<std::unique_ptr<Search::Impl::Worker>> ws;
  for (Search::Impl* s : impls) {
    s->stop_at_limit = true;
    s->keep = s->opt.limit > 0 ? static_cast<size_t>(s->opt.limit) : 1;
    s->deepest.store(static_cast<int>(s->pz.hints.size()));
    s->deepest_board = s->hint_board;
    ws.push_back(std::make_unique<Search::Impl::Worker>(*s));
    ws.back()->replay(Item{});
  }
  auto last_tick = std::chrono::steady_clock::now();
  Outcome outcome = Outcome::kDone;
  winner = -1;
  auto total = [&] {
    uint64_t n = 0;
    for (const auto& w : ws) n += w->nodes;
    return n;
  };
  auto flagged = [&] {  // by the stop flag, or from outside (run_race)
    for (Search::Impl* s : impls)
      if (s->flagged.load() || s->stop.load()) return true;
    return false;
  };
  // The caller's monitor, about every tick_ms: false stops the search.
  auto looked = [&] {
    auto now = std::chrono::steady_clock::now();
    if (!monitor || now - last_tick < std::chrono::milliseconds(tick_ms)) return true;
    last_tick = now;
    Progress p;
    p.nodes = total();
    for (Search::Impl* s : impls) {
      p.deepest = std::max(p.deepest, s->deepest.load());
      p.deepest_version += s->deepest_version.load();
    }
    return monitor(p);
  };
  constexpr uint64_t kSlice = uint64_t{1} << 20;  // a long turn is cut into slices for the monitor
  double turn = double{1 << 14};
  while (winner < 0 && outcome == Outcome::kDone) {
    for (size_t i = 0; i < impls.size() && winner < 0 && outcome == Outcome::kDone; ++i) {
      const bool spiral = impls[i]->opt.order == Order::kSpiral || impls[i]->opt.order == Order::kSpiralBack;
      const uint64_t end = ws[i]->nodes + static_cast<uint64_t>(spiral ? turn / 2 : turn);
      for (;;) {
        bool done = ws[i]->search(std::min(end, ws[i]->nodes + kSlice));
        if (flagged() || !looked()) {
          outcome = Outcome::kStopped;
          break;
        }
        if (done || impls[i]->decided()) {
          winner = static_cast<int>(i);
          break;
        }
        if (ws[i]->nodes >= end) break;
      }
    }
    turn *= 1.5;
  }
  if (outcome == Outcome::kStopped) {  // the deepest board of them all
    winner = 0;
    for (size_t i = 1; i < impls.size(); ++i)
      if (impls[i]->deepest.load() > impls[static_cast<size_t>(winner)]->deepest.load()) winner = static_cast<int>(i);
  }
  Result r = impls[static_cast<size_t>(winner)]->result_of(total(), ws[static_cast<size_t>(winner)]->solutions);
  r.outcome = outcome;
  return r;
}

// The searches that take turns on the calling thread (`group`, see
// run_turns) beside a spiral search on threads of its own (`b`), at the
// same time: the first to answer wins and the other is stopped at once.
// `winner` gets the index of the answering search in `group`, or
// group.size() for `b`. The progress the caller sees adds up both.
Result run_race(const std::vector<Search::Impl*>& group, Search::Impl& b, const Monitor& monitor, int tick_ms,
                int& winner) {
  // Not at the next look at the monitor: the threads would go on for up to a tick.
  auto halt = [](Search::Impl& s) {
    {
      std::lock_guard<std::mutex> g(s.mu);
      s.stop.store(true);
    }
    s.cv.notify_all();
    s.done_cv.notify_all();
  };
  const int nb = static_cast<int>(group.size());
  std::atomic<int> first{-1};        // 0: the group answered, 1: b answered
  std::atomic<bool> stopped{false};  // the caller's monitor stopped the search
  std::atomic<uint64_t> b_nodes{0};
  std::atomic<int> b_deepest{0};
  std::atomic<uint64_t> b_version{0};
  Result rb;
  std::thread tb([&] {
    rb = b.run(
        [&](const Progress& p) {
          b_nodes.store(p.nodes);
          b_deepest.store(p.deepest);
          b_version.store(p.deepest_version);
          return first.load() < 0 && !stopped.load();
        },
        tick_ms);
    int none = -1;
    if (rb.outcome == Outcome::kDone && !b.stop.load() && first.compare_exchange_strong(none, 1))
      for (Search::Impl* s : group) halt(*s);
  });
  int in_group = 0;
  Result ra = run_turns(
      group,
      [&](const Progress& p) {
        if (first.load() >= 0) return false;
        Progress both = p;
        both.nodes += b_nodes.load();
        both.deepest = std::max(p.deepest, b_deepest.load());
        both.deepest_version += b_version.load();
        if (monitor && !monitor(both)) {
          stopped.store(true);
          return false;
        }
        return true;
      },
      tick_ms, in_group);
  int none = -1;
  if (ra.outcome == Outcome::kDone) first.compare_exchange_strong(none, 0);
  halt(b);
  tb.join();
  const uint64_t nodes = ra.nodes + rb.nodes;
  Result r;
  if (first.load() < 0) {  // stopped by the caller: the deeper board
    const bool deeper_b = rb.deepest > ra.deepest;
    winner = deeper_b ? nb : in_group;
    r = std::move(deeper_b ? rb : ra);
    r.outcome = Outcome::kStopped;
  } else {
    winner = first.load() == 0 ? in_group : nb;
    r = std::move(first.load() == 0 ? ra : rb);
    r.outcome = Outcome::kDone;
  }
  r.nodes = nodes;
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------

Search::Search(const Puzzle& pz, const Options& opt) {
  auto add = [&](const Options& o) {
    all_.push_back(std::make_unique<Impl>(pz, o));
    all_.back()->build();
  };
  Options o = opt;
  if (o.order == Order::kAuto) {
    // Looking for solutions, several orders search side by side: on one
    // thread rows, columns, spiral and anticlockwise spiral taking turns;
    // with N threads the same on one of them, and a spiral search on the
    // other N - 1, which stops at the first solution(s) any of them finds.
    // (A row search split over threads needed about four times the nodes
    // of one thread on em_7_4_8.) With parts, counting all or --ordered,
    // the spiral alone, the order that did best on the hard benchmark
    // puzzles.
    o.order = Order::kSpiral;
    if (opt.parts == 1 && !opt.all && (opt.jobs == 1 || !opt.ordered)) {
      Options r = opt, c = opt, t = opt, one = o;
      r.order = Order::kRows;
      c.order = Order::kColumns;
      t.order = Order::kSpiralBack;
      r.jobs = c.jobs = t.jobs = one.jobs = 1;
      add(r);
      add(c);
      add(one);
      add(t);
      if (opt.jobs > 1) {
        race_ = true;
        o.jobs = opt.jobs - 1;
        o.any = true;
        add(o);
      }
      return;
    }
  }
  add(o);
}
Search::~Search() = default;
const std::string& Search::hint_conflict() const { return all_.front()->conflict; }
Result Search::run(const Monitor& monitor, int tick_ms) {
  Impl& first = *all_.front();
  if (all_.size() == 1 || !first.conflict.empty() || first.levels.empty()) return first.run(monitor, tick_ms);
  int winner = 0;
  Result r;
  std::vector<Impl*> group;
  for (size_t i = 0; i < (race_ ? all_.size() - 1 : all_.size()); ++i) group.push_back(all_[i].get());
  if (race_)
    r = run_race(group, *all_.back(), monitor, tick_ms, winner);
  else
    r = run_turns(group, monitor, tick_ms, winner);
  winner_ = winner;
  return r;
}
Cells Search::deepest_board() const {
  const Impl* s = all_.front().get();
  for (const auto& t : all_)
    if (t->deepest.load() > s->deepest.load()) s = t.get();
  std::lock_guard<std::mutex> g(s->best_mu);
  return s->deepest_board;
}
const std::vector<int>& Search::cell_order() const { return all_.front()->order; }
Order Search::order_used() const { return all_[static_cast<size_t>(std::max(0, winner_))]->opt.order; }

}  // namespace vq::exact
