#include "tools/rotations.h"

#include <algorithm>

namespace vq::tools {

namespace {

constexpr int opposite(int k) { return side_across(k); }

struct Grid {
  int nx, ny;
  const std::vector<CellPiece>& cells;

  bool occupied(int i) const { return cells[i].has_value(); }
  int fig(int i, int r, int k) const { return shown(*cells[i], r, k); }
  // Neighbour of cell i across side k, or -1 off the board.
  int neighbour(int i, int k) const { return neighbour_cell(nx, ny, i, k); }
  int border_faults(int i, int r) const {
    if (!occupied(i)) return 0;
    int f = 0;
    for (int k = 0; k < 4; ++k)
      if (neighbour(i, k) < 0 && fig(i, r, k) != 0) ++f;
    return f;
  }
};

}  // namespace

Score score_board(int nx, int ny, const std::vector<CellPiece>& cells, const std::vector<int>& rotation) {
  const Grid g{nx, ny, cells};
  auto occupied = [&](int col, int row) { return g.occupied(row * nx + col); };
  auto figure = [&](int col, int row, int k) { return g.fig(row * nx + col, rotation[row * nx + col], k); };
  const SideCount c = count_sides(nx, ny, occupied, figure);
  Score s;
  s.matched = c.matched;
  s.mismatched = c.mismatched;
  s.total = shared_sides(nx, ny);
  s.border_faults = c.border_faults;
  s.empty = c.empty;
  return s;
}

std::vector<SideFault> side_faults(int nx, int ny, const std::vector<CellPiece>& cells,
                                   const std::vector<int>& rotation) {
  const Grid g{nx, ny, cells};
  auto occupied = [&](int col, int row) { return g.occupied(row * nx + col); };
  auto figure = [&](int col, int row, int k) { return g.fig(row * nx + col, rotation[row * nx + col], k); };
  std::vector<SideFault> out;
  for_each_side_fault(nx, ny, occupied, figure,
                      [&](int col, int row, int k, bool shared) { out.push_back({col + 1, row + 1, k, shared}); });
  return out;
}

namespace {

class Search {
 public:
  Search(int nx, int ny, const std::vector<CellPiece>& cells, int64_t limit)
      : g_{nx, ny, cells}, n_(nx * ny), weight_(shared_sides(nx, ny) + 1), limit_(limit) {
    cand_.resize(n_);
    for (int i = 0; i < n_; ++i) {
      if (!g_.occupied(i)) {
        cand_[i] = {0};
        continue;
      }
      // Rotations that show the same four figures are one candidate.
      for (int r = 0; r < 4; ++r) {
        bool same = false;
        for (int q : cand_[i]) {
          bool eq = true;
          for (int k = 0; k < 4; ++k) eq = eq && g_.fig(i, q, k) == g_.fig(i, r, k);
          same = same || eq;
        }
        if (!same) cand_[i].push_back(r);
      }
    }
    // Bounds of what a cell can add against its left and upper
    // neighbours: stat_ taking any rotation of both, top_ub_ with the upper
    // neighbour's rotation known.
    stat_.assign(n_, 0);
    top_ub_.assign(n_, {0, 0, 0, 0});
    for (int i = 0; i < n_; ++i) {
      const int up = g_.neighbour(i, 0);
      const bool shared_up = up >= 0 && g_.occupied(i) && g_.occupied(up);
      stat_[i] = INT32_MIN;
      for (int t = 0; t < 4; ++t) top_ub_[i][t] = INT32_MIN;
      for (int r : cand_[i]) {
        int v = -weight_ * g_.border_faults(i, r) + (can_match(i, r, 3) ? 1 : 0);
        stat_[i] = std::max(stat_[i], v + (can_match(i, r, 0) ? 1 : 0));
        for (int t = 0; t < 4; ++t) {
          int m = shared_up && g_.fig(i, r, 0) == g_.fig(up, t, 2) ? 1 : 0;
          top_ub_[i][t] = std::max(top_ub_[i][t], v + m);
        }
      }
      if (!shared_up) top_ub_[i].fill(stat_[i]);
    }
    rest_.assign(n_ + 1, 0);
    for (int i = n_ - 1; i >= 0; --i) rest_[i] = rest_[i + 1] + stat_[i];
  }

  RotationSearch run() {
    rot_.assign(n_, 0);
    // A board that can be made a solution is one at the optimum; a search
    // that allows no fault at all finds it far sooner than the bound below.
    if (fitting(0)) {
      RotationSearch out;
      out.rotation = rot_;
      out.score = score_board(g_.nx, g_.ny, g_.cells, rot_);
      out.proven = true;
      out.nodes = nodes_;
      return out;
    }
    aborted_ = false;
    nodes_ = 0;
    rot_.assign(n_, 0);
    greedy();
    improve();
    best_rot_ = rot_;
    best_ = value(rot_);
    int front = 0;  // the first row: no upper neighbours
    for (int j = 0; j < std::min(g_.nx, n_); ++j) front += stat_[j];
    root_bound_ = front + rest_[std::min(g_.nx, n_)];
    if (best_ < root_bound_) dfs(0, 0, front);
    // A search cut short by its limit: shake small blocks of cells and
    // settle them again, keeping every board that is no worse.
    if (aborted_) {
      rot_ = best_rot_;
      int now = best_;
      uint32_t state = 2463534242u;  // fixed: the same board gives the same rotations
      auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
      };
      for (int round = 0; round < kShakes && best_ < root_bound_; ++round) {
        const std::vector<int> before = rot_;
        const int c = static_cast<int>(next() % static_cast<uint32_t>(n_));
        std::vector<int> shaken;
        for (int j : {c, g_.neighbour(c, 1), g_.neighbour(c, 2)})
          if (j >= 0) {
            rot_[j] = cand_[j][next() % cand_[j].size()];
            shaken.push_back(j);
          }
        improve(shaken);
        const int v = value(rot_);
        if (v < now) {
          rot_ = before;
          continue;
        }
        now = v;
        if (v > best_) {
          best_ = v;
          best_rot_ = rot_;
        }
      }
    }
    RotationSearch out;
    out.rotation = best_rot_;
    out.score = score_board(g_.nx, g_.ny, g_.cells, best_rot_);
    out.proven = !aborted_;
    out.nodes = nodes_;
    return out;
  }

 private:
  // Rotation r of cell i shows 0 on the board's edge and matches its
  // turned left and upper neighbours.
  bool fits(int i, int r) const {
    if (!g_.occupied(i)) return true;
    if (g_.border_faults(i, r) != 0) return false;
    for (int k : {0, 3}) {
      int j = g_.neighbour(i, k);
      if (j >= 0 && g_.occupied(j) && g_.fig(i, r, k) != g_.fig(j, rot_[j], opposite(k))) return false;
    }
    return true;
  }
  // Whether cell j still has a rotation that fits its turned neighbours
  // (those before it in row order).
  bool open(int j) const {
    for (int q : cand_[j])
      if (fits(j, q)) return true;
    return false;
  }
  // Rotations for cells i.. without any fault, in row order, looking one
  // cell ahead to the right and below; false when there are none or the
  // node limit is reached (aborted_).
  bool fitting(int i) {
    if (i == n_) return true;
    if (nodes_ >= limit_) {
      aborted_ = true;
      return false;
    }
    ++nodes_;
    const int right = g_.neighbour(i, 1), below = g_.neighbour(i, 2);
    for (int r : cand_[i]) {
      if (!fits(i, r)) continue;
      rot_[i] = r;
      // The right neighbour's upper neighbour is turned already; the lower
      // neighbour is tested against this cell alone (its left one is not
      // turned yet, and cells after i still hold rotation 0 in rot_).
      if (right >= 0 && !open(right)) continue;
      if (below >= 0 && g_.occupied(below) && g_.occupied(i)) {
        bool any = false;
        for (int q : cand_[below])
          any = any || (g_.border_faults(below, q) == 0 && g_.fig(below, q, 0) == g_.fig(i, r, 2));
        if (!any) continue;
      }
      if (fitting(i + 1)) return true;
      if (aborted_) return false;
    }
    return false;
  }

  // Value that cell i adds with rotation r against its left and upper
  // neighbours as they stand in rot_.
  int gain(int i, int r) const {
    if (!g_.occupied(i)) return 0;
    int v = -weight_ * g_.border_faults(i, r);
    for (int k : {0, 3}) {
      int j = g_.neighbour(i, k);
      if (j >= 0 && g_.occupied(j) && g_.fig(i, r, k) == g_.fig(j, rot_[j], opposite(k))) v += 1;
    }
    return v;
  }
  // Value of cell i with rotation r against all its neighbours in rot_.
  int local(int i, int r) const {
    int v = -weight_ * g_.border_faults(i, r);
    for (int k = 0; k < 4; ++k) {
      int j = g_.neighbour(i, k);
      if (j >= 0 && g_.occupied(j) && g_.fig(i, r, k) == g_.fig(j, rot_[j], opposite(k))) v += 1;
    }
    return v;
  }
  int value(const std::vector<int>& rot) const {
    Score s = score_board(g_.nx, g_.ny, g_.cells, rot);
    return s.matched - weight_ * s.border_faults;
  }

  void greedy() {
    for (int i = 0; i < n_; ++i) {
      int best = INT32_MIN;
      for (int r : cand_[i])
        if (int v = gain(i, r); v > best) {
          best = v;
          rot_[i] = r;
        }
    }
  }

  // Turns single cells, and pairs of neighbouring cells together, while
  // that strictly helps: first the cells in `work` (all cells when empty),
  // then the neighbours of every cell that changed.
  void improve(std::vector<int> work = {}) {
    if (work.empty())
      for (int i = n_ - 1; i >= 0; --i) work.push_back(i);
    queued_.assign(n_, 0);
    for (int i : work) queued_[i] = 1;
    auto touch = [&](int i) {
      for (int k = 0; k < 4; ++k)
        if (int j = g_.neighbour(i, k); j >= 0 && !queued_[j]) {
          queued_[j] = 1;
          work.push_back(j);
        }
    };
    while (!work.empty()) {
      const int i = work.back();
      work.pop_back();
      queued_[i] = 0;
      if (!g_.occupied(i)) continue;
      bool changed = false;
      int now = local(i, rot_[i]);
      for (int r : cand_[i])
        if (int v = local(i, r); v > now) {
          now = v;
          rot_[i] = r;
          changed = true;
        }
      for (int k = 0; k < 4; ++k) {
        const int j = g_.neighbour(i, k);
        if (j < 0 || !g_.occupied(j)) continue;
        const int before = pair_value(i, j, k);
        int best = before, bi = rot_[i], bj = rot_[j];
        for (int a : cand_[i])
          for (int b : cand_[j]) {
            rot_[i] = a;
            rot_[j] = b;
            if (int v = pair_value(i, j, k); v > best) {
              best = v;
              bi = a;
              bj = b;
            }
          }
        rot_[i] = bi;
        rot_[j] = bj;
        if (best > before) {
          changed = true;
          touch(j);
        }
      }
      if (changed) touch(i);
    }
  }
  // Value of the neighbours i and j (j across side k of i) against all
  // their neighbours, their shared side counted once.
  int pair_value(int i, int j, int k) const {
    int shared = g_.fig(i, rot_[i], k) == g_.fig(j, rot_[j], opposite(k)) ? 1 : 0;
    return local(i, rot_[i]) + local(j, rot_[j]) - shared;
  }

  // Whether side k of cell i with rotation r can match its neighbour in
  // some rotation of the neighbour (false when there is no shared side).
  bool can_match(int i, int r, int k) const {
    int j = g_.neighbour(i, k);
    if (j < 0 || !g_.occupied(i) || !g_.occupied(j)) return false;
    for (int q : cand_[j])
      if (g_.fig(i, r, k) == g_.fig(j, q, opposite(k))) return true;
    return false;
  }

  // Bound of cell j against its left and upper neighbours once the upper
  // one is turned.
  int upper_known(int j) const { return j >= g_.nx ? top_ub_[j][rot_[j - g_.nx]] : stat_[j]; }

  // Cells before i are turned. `front` bounds cells i .. i + nx - 1 (their
  // upper neighbours are turned), rest_ the cells after them.
  void dfs(int i, int cur, int front) {
    if (aborted_) return;
    if (nodes_ >= limit_) {
      aborted_ = true;
      return;
    }
    ++nodes_;
    if (i == n_) {
      if (cur > best_) {
        best_ = cur;
        best_rot_ = rot_;
      }
      return;
    }
    const int next_row = std::min(i + g_.nx, n_);
    if (cur + front + rest_[next_row] <= best_) return;
    const int mine = upper_known(i);
    // Most promising rotation first.
    std::array<std::pair<int, int>, 4> order;
    int m = 0;
    for (int r : cand_[i]) {
      std::pair<int, int> e{-gain(i, r), r};
      int at = m++;
      for (; at > 0 && e < order[at - 1]; --at) order[at] = order[at - 1];
      order[at] = e;
    }
    for (int c = 0; c < m && !aborted_; ++c) {
      const int r = order[c].second;
      rot_[i] = r;
      // Cell i + nx joins the front now that its upper neighbour is turned.
      const int f = front - mine + (i + g_.nx < n_ ? top_ub_[i + g_.nx][r] : 0);
      dfs(i + 1, cur - order[c].first, f);
      if (best_ == root_bound_) return;  // nothing can beat this
    }
  }

  static constexpr int kShakes = 3000;

  Grid g_;
  int n_;
  int weight_;  // one border fault outweighs every matched side together
  int64_t limit_;
  std::vector<std::vector<int>> cand_;
  std::vector<int> stat_;                 // per cell, see the constructor
  std::vector<std::array<int, 4>> top_ub_;
  std::vector<int> rest_;                 // rest_[i]: stat_ summed over cells i..
  int root_bound_ = 0;
  std::vector<int> rot_, best_rot_;
  std::vector<char> queued_;  // improve(): cell waits in the work list
  int best_ = 0;
  int64_t nodes_ = 0;
  bool aborted_ = false;
};

}  // namespace

RotationSearch best_rotations(int nx, int ny, const std::vector<CellPiece>& cells, int64_t node_limit) {
  return Search(nx, ny, cells, node_limit).run();
}

}  // namespace vq::tools
