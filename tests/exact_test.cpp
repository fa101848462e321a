// The exact search: solutions checked independently of the search, counts
// against a plain brute force, threads and parts against one thread, hints,
// unsolvable puzzles, and the subcommand's errors and outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <functional>
#include <string>
#include <vector>

#include "cli/exact_command.h"
#include "exact/breaks.h"
#include "exact/engine.h"
#include "exact/read_input.h"
#include "exact/run.h"
#include "report/board_file.h"
#include "support/fake_platform.h"
#include "support/puzzle_files.h"
#include "tools/check.h"

namespace vq::exact {
namespace {

using vq::testing::FakePlatform;

// A solvable puzzle made from a random board: `border` figures on the
// border joints, `inner` figures inside, pieces shuffled and turned.
struct Generated {
  Puzzle pz;
  Cells solution;  // the board the pieces were cut from
};

Generated generate(int nx, int ny, int border, int inner, uint32_t seed) {
  uint32_t st = seed * 2654435761u + 12345u;
  auto rnd = [&](int n) {
    st = st * 1664525u + 1013904223u;
    return static_cast<int>((st >> 8) % static_cast<uint32_t>(n));
  };
  // Figures of the vertical joints h[y][x] (between x and x+1) and horizontal ones v[y][x] (between y and y+1).
  std::vector<std::vector<int>> h(static_cast<size_t>(ny), std::vector<int>(static_cast<size_t>(nx + 1), 0));
  std::vector<std::vector<int>> v(static_cast<size_t>(ny + 1), std::vector<int>(static_cast<size_t>(nx), 0));
  for (int y = 0; y < ny; ++y)
    for (int x = 1; x < nx; ++x) h[y][x] = (y == 0 || y == ny - 1) ? 1 + rnd(border) : 1 + border + rnd(inner);
  for (int y = 1; y < ny; ++y)
    for (int x = 0; x < nx; ++x) v[y][x] = (x == 0 || x == nx - 1) ? 1 + rnd(border) : 1 + border + rnd(inner);
  Generated g;
  g.pz.nx = nx;
  g.pz.ny = ny;
  std::vector<std::array<int, 4>> cut;
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) cut.push_back({v[y][x], h[y][x + 1], v[y + 1][x], h[y][x]});
  std::vector<int> perm(cut.size());
  for (size_t i = 0; i < perm.size(); ++i) perm[i] = static_cast<int>(i);
  for (size_t i = perm.size() - 1; i > 0; --i) std::swap(perm[i], perm[static_cast<size_t>(rnd(static_cast<int>(i) + 1))]);
  g.solution.assign(cut.size(), Placement{});
  for (size_t p = 0; p < perm.size(); ++p) {
    const auto& s = cut[static_cast<size_t>(perm[p])];
    int turn = rnd(4);  // the piece is listed turned back by `turn`
    std::array<int, 4> listed;
    for (int k = 0; k < 4; ++k) listed[static_cast<size_t>((k - turn + 4) & 3)] = s[static_cast<size_t>(k)];
    g.pz.sides.push_back(listed);
    g.pz.labels.push_back(static_cast<int>(p) + 1);
    g.solution[static_cast<size_t>(perm[p])] = Placement{static_cast<int>(p), turn};
  }
  return g;
}

// A solution as the rules define it, checked without the search's tables.
::testing::AssertionResult is_solution(const Puzzle& pz, const Cells& b) {
  if (b.size() != static_cast<size_t>(pz.nx * pz.ny)) return ::testing::AssertionFailure() << "board size";
  std::vector<int> seen(pz.sides.size(), 0);
  auto fig = [&](int x, int y, int k) {
    const Placement& p = b[static_cast<size_t>(y * pz.nx + x)];
    return shown(pz.sides[static_cast<size_t>(p.piece)], p.rot, k);
  };
  for (int y = 0; y < pz.ny; ++y)
    for (int x = 0; x < pz.nx; ++x) {
      const Placement& p = b[static_cast<size_t>(y * pz.nx + x)];
      if (p.piece < 0 || p.piece >= static_cast<int>(pz.sides.size()) || p.rot < 0 || p.rot > 3)
        return ::testing::AssertionFailure() << "cell " << x + 1 << "," << y + 1 << " empty or bad";
      if (seen[static_cast<size_t>(p.piece)]++) return ::testing::AssertionFailure() << "piece twice " << p.piece + 1;
      if (y == 0 && fig(x, y, 0) != 0) return ::testing::AssertionFailure() << "top border " << x + 1;
      if (y == pz.ny - 1 && fig(x, y, 2) != 0) return ::testing::AssertionFailure() << "bottom border " << x + 1;
      if (x == 0 && fig(x, y, 3) != 0) return ::testing::AssertionFailure() << "left border " << y + 1;
      if (x == pz.nx - 1 && fig(x, y, 1) != 0) return ::testing::AssertionFailure() << "right border " << y + 1;
      if (x + 1 < pz.nx && fig(x, y, 1) != fig(x + 1, y, 3))
        return ::testing::AssertionFailure() << "mismatch right of " << x + 1 << "," << y + 1;
      if (y + 1 < pz.ny && fig(x, y, 2) != fig(x, y + 1, 0))
        return ::testing::AssertionFailure() << "mismatch below " << x + 1 << "," << y + 1;
    }
  for (const auto& h : pz.hints) {
    const Placement& p = b[static_cast<size_t>((h.y - 1) * pz.nx + (h.x - 1))];
    if (p.piece != h.piece || p.rot != h.rot) return ::testing::AssertionFailure() << "hint not kept";
  }
  return ::testing::AssertionSuccess();
}

// Every solution, by plain recursion over all pieces and turns (turns that
// show the same figures counted once), hints kept.
struct Brute {
  const Puzzle& pz;
  std::vector<int> used;
  std::vector<std::array<int, 4>> board;  // figures shown per cell
  std::vector<int> hint_at;
  uint64_t count = 0;

  explicit Brute(const Puzzle& p) : pz(p), used(p.sides.size(), 0), board(p.sides.size()), hint_at(p.sides.size(), -1) {
    for (size_t i = 0; i < p.hints.size(); ++i) hint_at[static_cast<size_t>((p.hints[i].y - 1) * p.nx + p.hints[i].x - 1)] = static_cast<int>(i);
  }
  bool fits(int cell, const std::array<int, 4>& f) const {
    int x = cell % pz.nx, y = cell / pz.nx;
    if (y == 0 && f[0] != 0) return false;
    if (y == pz.ny - 1 && f[2] != 0) return false;
    if (x == 0 && f[3] != 0) return false;
    if (x == pz.nx - 1 && f[1] != 0) return false;
    if (x > 0 && board[static_cast<size_t>(cell - 1)][1] != f[3]) return false;
    if (y > 0 && board[static_cast<size_t>(cell - pz.nx)][2] != f[0]) return false;
    return true;
  }
  void go(int cell) {
    if (cell == pz.nx * pz.ny) {
      ++count;
      return;
    }
    auto turned = [&](int p, int r) {
      std::array<int, 4> f;
      for (int k = 0; k < 4; ++k) f[static_cast<size_t>(k)] = shown(pz.sides[static_cast<size_t>(p)], r, k);
      return f;
    };
    if (hint_at[static_cast<size_t>(cell)] >= 0) {
      const auto& h = pz.hints[static_cast<size_t>(hint_at[static_cast<size_t>(cell)])];
      auto f = turned(h.piece, h.rot);
      if (!fits(cell, f)) return;
      board[static_cast<size_t>(cell)] = f;
      go(cell + 1);
      return;
    }
    for (int p = 0; p < static_cast<int>(pz.sides.size()); ++p) {
      if (used[static_cast<size_t>(p)]) continue;
      bool hinted = false;
      for (const auto& h : pz.hints) hinted = hinted || h.piece == p;
      if (hinted) continue;
      std::vector<std::array<int, 4>> done;
      for (int r = 0; r < 4; ++r) {
        auto f = turned(p, r);
        if (std::find(done.begin(), done.end(), f) != done.end()) continue;
        done.push_back(f);
        if (!fits(cell, f)) continue;
        used[static_cast<size_t>(p)] = 1;
        board[static_cast<size_t>(cell)] = f;
        go(cell + 1);
        used[static_cast<size_t>(p)] = 0;
      }
    }
  }
};

// Placed pieces once each and touching placed pieces matching.
::testing::AssertionResult is_partial(const Puzzle& pz, const Cells& b) {
  std::vector<int> seen(pz.sides.size(), 0);
  int placed = 0;
  for (int y = 0; y < pz.ny; ++y)
    for (int x = 0; x < pz.nx; ++x) {
      const Placement& p = b[static_cast<size_t>(y * pz.nx + x)];
      if (p.piece < 0) continue;
      ++placed;
      if (seen[static_cast<size_t>(p.piece)]++) return ::testing::AssertionFailure() << "piece twice";
      auto fig = [&](int xx, int yy, int k) {
        const Placement& q = b[static_cast<size_t>(yy * pz.nx + xx)];
        return shown(pz.sides[static_cast<size_t>(q.piece)], q.rot, k);
      };
      if (x + 1 < pz.nx && b[static_cast<size_t>(y * pz.nx + x + 1)].piece >= 0 && fig(x, y, 1) != fig(x + 1, y, 3))
        return ::testing::AssertionFailure() << "mismatch";
      if (y + 1 < pz.ny && b[static_cast<size_t>((y + 1) * pz.nx + x)].piece >= 0 && fig(x, y, 2) != fig(x, y + 1, 0))
        return ::testing::AssertionFailure() << "mismatch";
    }
  if (placed == 0) return ::testing::AssertionFailure() << "empty";
  return ::testing::AssertionSuccess();
}

uint64_t brute_count(const Puzzle& pz) {
  Brute b(pz);
  b.go(0);
  return b.count;
}

Result search(const Puzzle& pz, Options o) {
  Search s(pz, o);
  return s.run();
}

Options all_options(int jobs = 1) {
  Options o;
  o.all = true;
  o.jobs = jobs;
  return o;
}

// A 5 x 5 board with few figures has many solutions.
const Generated& many() {
  static const Generated g = generate(5, 5, 3, 4, 3);
  return g;
}

TEST(ExactSearch, FindsCheckedSolutionsOfGeneratedPuzzlesInEveryOrder) {
  for (Order order : {Order::kAuto, Order::kRows, Order::kSpiral, Order::kBorderFirst, Order::kColumns, Order::kSpiralBack})
    for (auto [nx, ny, seed] : {std::array<int, 3>{4, 4, 1}, {6, 5, 2}, {3, 7, 3}, {6, 6, 4}, {2, 2, 5}, {2, 6, 6}}) {
      Generated g = generate(nx, ny, 3, 8, static_cast<uint32_t>(seed));
      Options o;
      o.order = order;
      Result r = search(g.pz, o);
      ASSERT_EQ(r.recorded.size(), 1u) << nx << "x" << ny;
      EXPECT_EQ(r.solutions, 1u);
      EXPECT_TRUE(is_solution(g.pz, r.recorded[0])) << nx << "x" << ny << " order " << static_cast<int>(order);
      EXPECT_EQ(r.deepest, nx * ny);
    }
}

TEST(ExactSearch, CountsAllSolutionsAsTheBruteForce) {
  const Generated& g = many();
  uint64_t brute = brute_count(g.pz);
  ASSERT_GT(brute, 8u);  // a puzzle with several solutions
  for (Order order : {Order::kRows, Order::kSpiral, Order::kBorderFirst}) {
    Options o = all_options();
    o.order = order;
    Result r = search(g.pz, o);
    ASSERT_TRUE(r.symmetry_broken);
    EXPECT_EQ(r.symmetry_factor, 4);
    EXPECT_EQ(r.solutions * 4, brute) << static_cast<int>(order);
    o.symmetry = false;
    EXPECT_EQ(search(g.pz, o).solutions, brute) << static_cast<int>(order);
  }
  // A board that is not square: solutions come in pairs turned by half a turn.
  Generated w = generate(5, 3, 2, 2, 9);
  uint64_t wb = brute_count(w.pz);
  Result rw = search(w.pz, all_options());
  EXPECT_EQ(rw.symmetry_factor, 2);
  EXPECT_EQ(rw.solutions * 2, wb);
}

TEST(ExactSearch, ThreadsAndPartsGiveTheCountsOfOneThread) {
  const Generated& g = many();
  Result one = search(g.pz, all_options(1));
  for (int jobs : {2, 4, 7}) {
    Result r = search(g.pz, all_options(jobs));
    EXPECT_EQ(r.solutions, one.solutions) << jobs;
    EXPECT_EQ(r.nodes, one.nodes) << jobs;
  }
  for (int parts : {2, 3, 50}) {
    uint64_t sols = 0, nodes = 0;
    for (int k = 1; k <= parts; ++k) {
      Options o = all_options(k % 2 + 1);
      o.part = k;
      o.parts = parts;
      Result r = search(g.pz, o);
      sols += r.solutions;
      nodes += r.nodes;
    }
    EXPECT_EQ(sols, one.solutions) << parts;
    EXPECT_EQ(nodes, one.nodes) << parts;
  }
}

TEST(ExactSearch, ThreadsReportTheSolutionsOfOneThread) {
  Generated g = generate(7, 7, 2, 4, 11);
  for (long long limit : {1LL, 5LL}) {
    Options o;
    o.order = Order::kSpiral;
    o.limit = limit;
    Result one = search(g.pz, o);
    ASSERT_EQ(one.recorded.size(), static_cast<size_t>(limit));
    for (int jobs : {3, 8}) {
      o.jobs = jobs;
      Result r = search(g.pz, o);
      ASSERT_EQ(r.recorded.size(), one.recorded.size());
      for (size_t i = 0; i < r.recorded.size(); ++i) {
        EXPECT_TRUE(is_solution(g.pz, r.recorded[i]));
        for (size_t c = 0; c < r.recorded[i].size(); ++c) {
          EXPECT_EQ(r.recorded[i][c].piece, one.recorded[i][c].piece) << "solution " << i << " jobs " << jobs;
          EXPECT_EQ(r.recorded[i][c].rot, one.recorded[i][c].rot);
        }
      }
    }
    // Any solutions: as many, each valid, none twice.
    o.any = true;
    o.jobs = 4;
    Result r = search(g.pz, o);
    EXPECT_EQ(r.outcome, Outcome::kDone);
    ASSERT_EQ(r.recorded.size(), static_cast<size_t>(limit));
    for (size_t i = 0; i < r.recorded.size(); ++i) {
      EXPECT_TRUE(is_solution(g.pz, r.recorded[i]));
      for (size_t j = 0; j < i; ++j) {
        bool same = true;
        for (size_t c = 0; c < r.recorded[i].size(); ++c)
          same = same && r.recorded[i][c].piece == r.recorded[j][c].piece && r.recorded[i][c].rot == r.recorded[j][c].rot;
        EXPECT_FALSE(same);
      }
    }
  }
}

TEST(ExactSearch, ThreadsRaceRowsAndSpiralUnlessOrdered) {
  // The default order with threads: rows and spiral side by side, a valid
  // solution from whichever answers first; --ordered: the spiral order's
  // first solution, as one thread finds it; an unsolvable puzzle is proven
  // so by either.
  Generated g = generate(7, 7, 2, 4, 11);
  Options spiral;
  spiral.order = Order::kSpiral;
  Result one = search(g.pz, spiral);
  ASSERT_EQ(one.recorded.size(), 1u);
  for (int jobs : {2, 5}) {
    Options o;
    o.jobs = jobs;
    Search s(g.pz, o);
    Result r = s.run();
    EXPECT_EQ(r.outcome, Outcome::kDone);
    ASSERT_EQ(r.recorded.size(), 1u);
    EXPECT_TRUE(is_solution(g.pz, r.recorded[0]));
    EXPECT_TRUE(s.order_used() == Order::kRows || s.order_used() == Order::kSpiral);
    o.ordered = true;
    Result ordered = search(g.pz, o);
    ASSERT_EQ(ordered.recorded.size(), 1u);
    for (size_t c = 0; c < one.recorded[0].size(); ++c) EXPECT_EQ(ordered.recorded[0][c].piece, one.recorded[0][c].piece);
  }
  Generated u = generate(5, 5, 3, 4, 3);
  auto& side = u.pz.sides.back();
  *std::find_if(side.begin(), side.end(), [](int v) { return v != 0; }) = 29;
  Options o;
  o.jobs = 3;
  Result r = search(u.pz, o);
  EXPECT_EQ(r.outcome, Outcome::kDone);
  EXPECT_TRUE(r.recorded.empty());
  // Stopped by the caller: both searches end.
  Generated big = generate(12, 12, 3, 9, 1);
  auto& bs = big.pz.sides.back();
  *std::find_if(bs.begin(), bs.end(), [](int v) { return v != 0; }) = 29;
  Result st = Search(big.pz, o).run([](const Progress&) { return false; });
  EXPECT_EQ(st.outcome, Outcome::kStopped);
}

TEST(ExactSearch, HintsAreHonoured) {
  Generated g = many();
  // Two pieces fixed where the generated board has them.
  for (int cell : {6, 12}) {
    const Placement& p = g.solution[static_cast<size_t>(cell)];
    g.pz.hints.push_back(Puzzle::Hint{p.piece, cell % 5 + 1, cell / 5 + 1, p.rot});
  }
  uint64_t brute = brute_count(g.pz);
  ASSERT_GT(brute, 0u);
  for (int jobs : {1, 3}) {
    Options o = all_options(jobs);
    o.limit = 1000000;
    Result r = search(g.pz, o);
    EXPECT_FALSE(r.symmetry_broken);  // no symmetry with hints
    EXPECT_EQ(r.solutions, brute);
    for (const Cells& b : r.recorded) EXPECT_TRUE(is_solution(g.pz, b));
  }
  // A hint turned the wrong way leaves no solution.
  Puzzle bad = g.pz;
  bad.hints[0].rot = (bad.hints[0].rot + 1) & 3;
  if (brute_count(bad) == 0) {
    Result r = search(bad, all_options());
    EXPECT_EQ(r.solutions, 0u);
    EXPECT_EQ(r.outcome, Outcome::kDone);
  }
  // A hint on the border that shows a figure outwards.
  Puzzle out = g.pz;
  out.hints = {Puzzle::Hint{g.solution[12].piece, 1, 1, g.solution[12].rot}};
  Search s(out, all_options());
  EXPECT_NE(s.hint_conflict(), "");
  EXPECT_EQ(s.run().solutions, 0u);
}

TEST(ExactSearch, ProvesAChangedPuzzleUnsolvable) {
  Generated g = generate(5, 5, 3, 4, 21);
  // Change one figure of an inner piece to another figure of the puzzle,
  // trying until the brute force finds no solution.
  bool changed = false;
  for (size_t p = 0; p < g.pz.sides.size() && !changed; ++p)
    for (int k = 0; k < 4 && !changed; ++k) {
      int f = g.pz.sides[p][static_cast<size_t>(k)];
      if (f <= 3) continue;  // border joints and the border keep their figures
      Puzzle t = g.pz;
      t.sides[p][static_cast<size_t>(k)] = f == 4 ? 5 : 4;
      if (brute_count(t) == 0) {
        g.pz = t;
        changed = true;
      }
    }
  ASSERT_TRUE(changed);
  for (int jobs : {1, 4}) {
    Result r = search(g.pz, all_options(jobs));
    EXPECT_EQ(r.outcome, Outcome::kDone);
    EXPECT_EQ(r.solutions, 0u);
    EXPECT_TRUE(r.recorded.empty());
    EXPECT_GT(r.nodes, 0u);
  }
  // Looking for one solution, with rows and spiral taking turns.
  Result r = search(g.pz, Options{});
  EXPECT_EQ(r.outcome, Outcome::kDone);
  EXPECT_TRUE(r.recorded.empty());
}

TEST(ExactSearch, CellOrdersVisitEveryCellOnce) {
  for (Order o : {Order::kRows, Order::kSpiral, Order::kBorderFirst, Order::kColumns, Order::kSpiralBack})
    for (auto [nx, ny] : {std::pair{2, 2}, {5, 5}, {3, 8}, {16, 16}, {7, 2}}) {
      std::vector<int> c = cell_order(nx, ny, o);
      std::sort(c.begin(), c.end());
      ASSERT_EQ(c.size(), static_cast<size_t>(nx * ny));
      for (int i = 0; i < nx * ny; ++i) EXPECT_EQ(c[static_cast<size_t>(i)], i);
    }
  // The spiral's second ring starts at (2, 2); the swapped orders go down
  // first, on a board that is not square too.
  std::vector<int> s = cell_order(4, 4, Order::kSpiral);
  EXPECT_EQ(s[12], 5);
  EXPECT_EQ(cell_order(3, 2, Order::kColumns), (std::vector<int>{0, 3, 1, 4, 2, 5}));
  EXPECT_EQ(cell_order(3, 3, Order::kSpiralBack), (std::vector<int>{0, 3, 6, 7, 8, 5, 2, 1, 4}));
}

// ---------------------------------------------------------------------------
// The subcommand.

void load(FakePlatform& pf, const std::string& dir) {
  for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt"})
    pf.files[f] = vq::testing::read_data("exact/" + dir + "/" + f);
}

Puzzle read_back(FakePlatform& pf) {
  std::string err;
  auto pz = read_puzzle(pf, "", err);
  EXPECT_TRUE(pz) << err;
  return pz ? *pz : Puzzle{};
}

Cells board_of(const std::string& text) {
  std::string err;
  auto bf = parse_board_file(text, err);
  EXPECT_TRUE(bf) << err;
  Cells b;
  if (bf)
    for (const auto& c : bf->cells) b.push_back(Placement{c.piece - 1, c.rotation});
  return b;
}

TEST(ExactCommand, SolvesABenchmarkPuzzleAndWritesTheFinalList) {
  FakePlatform pf;
  load(pf, "em_7_4_9");
  ASSERT_EQ(cli::exact_main(pf, {}), 0) << pf.errors;
  EXPECT_EQ(pf.errors, "");
  Puzzle pz = read_back(pf);
  EXPECT_TRUE(is_solution(pz, board_of(pf.written["exact-board.txt"])));
  vq::testing::expect_matches_file(pf.console, "exact/em_7_4_9/expected_console.txt");
  vq::testing::expect_matches_file(pf.written["exact.imp"], "exact/em_7_4_9/expected_listing.txt");
  // Four threads report the same solution.
  FakePlatform pf4;
  load(pf4, "em_7_4_9");
  ASSERT_EQ(cli::exact_main(pf4, {"-j", "4", "--output", "four.txt"}), 0) << pf4.errors;
  EXPECT_EQ(pf4.written["four.txt"], pf.written["exact-board.txt"]);
}

TEST(ExactCommand, InputFilesAreReadFromTheDirectory) {
  FakePlatform pf;
  for (const char* f : {"config-velquor.txt", "qzpieces.txt"})
    pf.files[std::string("puz/") + f] = vq::testing::read_data(std::string("exact/em_7_4_9/") + f);
  // No hint file: no hints.
  ASSERT_EQ(cli::exact_main(pf, {"--dir", "puz", "--best", "deep.txt"}), 0) << pf.errors;
  EXPECT_NE(pf.written["puz/exact.imp"].find(" Solutions: 1\n"), std::string::npos);
  EXPECT_TRUE(pf.written.count("puz/exact-board.txt"));
  std::string err;
  auto deep = parse_board_file(pf.written["deep.txt"], err);
  ASSERT_TRUE(deep) << err;
  EXPECT_EQ(deep->matched, deep->total);
}

// The input files of a puzzle (ipuz 1, no labels).
void load(FakePlatform& pf, const Puzzle& pz) {
  pf.files["config-velquor.txt"] = "'generated'\n1 0 0\n" + std::to_string(pz.nx) + " " + std::to_string(pz.ny) + "\n";
  std::string pieces;
  for (const auto& s : pz.sides)
    pieces += std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]) + " " + std::to_string(s[3]) + "\n";
  pf.files["qzpieces.txt"] = pieces;
  std::string hints = std::to_string(pz.hints.size()) + "\n";
  for (const auto& h : pz.hints)
    hints += std::to_string(h.piece + 1) + " " + std::to_string(h.x) + " " + std::to_string(h.y) + " " + std::to_string(h.rot) + "\n";
  pf.files["qzhints.txt"] = hints;
}

TEST(ExactCommand, UnsolvablePuzzleEndsWithStatus3) {
  Generated g = generate(5, 5, 3, 4, 3);
  // An inner side of the last piece that no other piece shows.
  auto& s = g.pz.sides.back();
  *std::find_if(s.begin(), s.end(), [](int v) { return v != 0; }) = 29;
  FakePlatform pf;
  load(pf, g.pz);
  EXPECT_EQ(cli::exact_main(pf, {}), 3) << pf.errors;
  EXPECT_NE(pf.console.find(" no solution exists ("), std::string::npos) << pf.console;
  // The summary, last: the deepest board is kept only with --best.
  EXPECT_NE(pf.console.find("\nvelquor exact: no solution exists; deepest board "), std::string::npos) << pf.console;
  EXPECT_NE(pf.console.find(" matched sides, not kept (--best FILE keeps it); 0.0 s elapsed, "), std::string::npos)
      << pf.console;
  EXPECT_NE(pf.written["exact.imp"].find(" no solution exists ("), std::string::npos);
  EXPECT_FALSE(pf.written.count("exact-board.txt"));
  // Hints given where the solution has them are kept in the solution.
  Generated h = generate(5, 5, 3, 4, 3);
  for (int cell : {0, 12}) {
    const Placement& p = h.solution[static_cast<size_t>(cell)];
    h.pz.hints.push_back(Puzzle::Hint{p.piece, cell % 5 + 1, cell / 5 + 1, p.rot});
  }
  FakePlatform ph;
  load(ph, h.pz);
  ASSERT_EQ(cli::exact_main(ph, {"--all"}), 0) << ph.errors;
  EXPECT_TRUE(is_solution(h.pz, board_of(ph.written["exact-board.txt"])));
}

TEST(ExactCommand, InterruptionEndsWithTheFiguresSoFar) {
  FakePlatform pf;
  load(pf, "clue1");
  int polls = 0;
  // Row by row this puzzle takes long; the spiral order solves it at once.
  int rc = cli::exact_main(pf, {"--order", "rows", "--best", "deep.txt"}, [&] { return ++polls >= 2; });
  EXPECT_EQ(rc, 4) << pf.console;
  EXPECT_NE(pf.console.find(" No solution found (interrupted)"), std::string::npos) << pf.console;
  EXPECT_NE(pf.console.find("\nvelquor exact: no solution found (interrupted); deepest board "), std::string::npos)
      << pf.console;
  EXPECT_NE(pf.console.find(" matched sides, in deep.txt; "), std::string::npos) << pf.console;
  Puzzle pz = read_back(pf);
  std::string err;
  auto deep = parse_board_file(pf.written["deep.txt"], err);
  ASSERT_TRUE(deep) << err;
  EXPECT_TRUE(is_partial(pz, board_of(pf.written["deep.txt"])));
  EXPECT_GT(pf.replacements["deep.txt"], 0);
  // The time limit ends the search the same way.
  FakePlatform pt;
  load(pt, "clue1");
  pt.wall_step = 100.0;
  EXPECT_EQ(cli::exact_main(pt, {"--order", "rows", "--time-limit", "1"}), 4);
  EXPECT_NE(pt.console.find(" No solution found (time limit reached)"), std::string::npos) << pt.console;
}

TEST(ExactCommand, BestFileKeepsTheBetterBoardOfAnEarlierRun) {
  FakePlatform pf;
  load(pf, "em_7_4_9");
  ASSERT_EQ(cli::exact_main(pf, {"--best", "deep.txt"}), 0) << pf.errors;
  const std::string solved = pf.written["deep.txt"];
  std::string err;
  auto full = parse_board_file(solved, err);
  ASSERT_TRUE(full) << err;
  EXPECT_EQ(full->fingerprint.size(), 16u);
  // A solution kept in the file is called one, and the summary names the file.
  EXPECT_EQ(full->comments.front(), "solution of the exact search") << solved;
  EXPECT_NE(pf.console.find("velquor exact: solved, "), std::string::npos) << pf.console;
  EXPECT_NE(pf.console.find(" and deep.txt; "), std::string::npos) << pf.console;
  const int replaced = pf.replacements["deep.txt"];
  // A second run finds nothing better: the file stays and the run says so.
  pf.files["deep.txt"] = solved;
  pf.console.clear();
  ASSERT_EQ(cli::exact_main(pf, {"--best", "deep.txt"}), 0) << pf.errors;
  EXPECT_EQ(pf.replacements["deep.txt"], replaced);
  EXPECT_NE(pf.console.find(" deep.txt holds a board of this puzzle with " + std::to_string(full->matched) + " / " +
                            std::to_string(full->total) + " matched sides from an earlier run"),
            std::string::npos)
      << pf.console;
  // A worse board of the same puzzle (the first row only) is replaced.
  BoardFile part = *full;
  for (size_t i = static_cast<size_t>(part.nx); i < part.cells.size(); ++i) part.cells[i] = BoardCell{};
  Puzzle pz = read_back(pf);
  BoardPuzzle bp = board_puzzle(pz);
  pf.files["deep.txt"] = format_board_file(part, board_matched_sides(bp, part), bp.shared_sides());
  ASSERT_EQ(cli::exact_main(pf, {"--best", "deep.txt"}), 0) << pf.errors;
  EXPECT_GT(pf.replacements["deep.txt"], replaced);
  EXPECT_EQ(pf.written["deep.txt"], solved);
}

// A --best file that cannot be written during the search ends it with
// exit 1 and one message, not one per save.
TEST(ExactCommand, BestFileThatFailsLaterEndsTheSearch) {
  FakePlatform pf;
  load(pf, "clue1");
  pf.replacements_left = 0;
  EXPECT_EQ(cli::exact_main(pf, {"--order", "rows", "--best", "deep.txt", "--time-limit", "5"}), 1);
  EXPECT_EQ(pf.errors,
            "velquor exact: cannot write the best board deep.txt in the current directory: No space left on device\n");
  EXPECT_NE(pf.written["exact.imp"].find(" Search ended: cannot write the best board deep.txt"), std::string::npos);
}

TEST(ExactCommand, OutputsAreCheckedBeforeTheSearch) {
  struct Case {
    std::vector<std::string> args;
    std::string unwritable, files_text, error;
    int status;
  };
  const Case cases[] = {
      {{"-o", "ro/b.txt"}, "ro/b.txt", "", "velquor exact: cannot write the board file b.txt in ro: Permission denied", 1},
      {{}, "exact.imp", "", "velquor exact: cannot create the listing exact.imp in the current directory: Permission denied", 1},
      {{"--best", "ro/b.txt"}, "ro/b.txt", "", "velquor exact: cannot write the best board b.txt in ro: Permission denied", 1},
      {{"--best", "notes.txt"}, "", "my notes\n",
       "velquor exact: notes.txt is not a board file (its first line is not \"# velquor board\"); --force-best replaces it",
       1},
      {{"--best", "notes.txt", "--force-best"}, "", "my notes\n", "", 0},
      {{"--all"}, "exact-solutions.txt", "",
       "velquor exact: cannot create the solution file exact-solutions.txt in the current directory: Permission denied", 1},
      {{"--limit", "2"}, "exact-solutions.txt", "",
       "velquor exact: cannot create the solution file exact-solutions.txt in the current directory: Permission denied", 1},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    load(pf, "clue3");
    if (!c.unwritable.empty()) pf.unwritable[c.unwritable] = EACCES;
    if (!c.files_text.empty()) pf.files["notes.txt"] = c.files_text;
    EXPECT_EQ(cli::exact_main(pf, c.args), c.status) << c.error;
    if (c.status == 0) {
      EXPECT_EQ(pf.errors, "");
      EXPECT_EQ(pf.written["notes.txt"].rfind("# velquor board\n", 0), 0u);
      continue;
    }
    EXPECT_EQ(pf.errors, c.error + "\n");
    // Nothing written, nothing searched.
    EXPECT_TRUE(pf.written.empty()) << c.error;
    EXPECT_EQ(pf.console, "");
  }
}

// -o or --best naming the listing, the solution file or an input file of
// the run would have one file written over the other: a usage error before
// anything is written.
TEST(ExactCommand, BoardFileThatIsTheListingOrTheSolutionFileOrAnInputIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"-o", "exact.imp"}, "-o: exact.imp is the listing exact.imp"},
      {{"-d", "run", "-o", "./run//exact.imp"}, "-o: ./run//exact.imp is the listing run/exact.imp"},
      {{"--best", "exact.imp", "--force-best"}, "--best: exact.imp is the listing exact.imp"},
      {{"--all", "-o", "exact-solutions.txt"}, "-o: exact-solutions.txt is the solution file exact-solutions.txt"},
      {{"--limit", "2", "--best", "exact-solutions.txt"},
       "--best: exact-solutions.txt is the solution file exact-solutions.txt"},
      {{"--part", "1/2", "-o", "exact-1-of-2.imp"}, "-o: exact-1-of-2.imp is the listing exact-1-of-2.imp"},
      {{"-o", "qzpieces.txt"}, "-o: qzpieces.txt is the input file qzpieces.txt"},
      {{"-d", "run", "--best", "run/config-velquor.txt", "--force-best"},
       "--best: run/config-velquor.txt is the input file run/config-velquor.txt"},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    load(pf, "clue3");
    for (const auto& [name, text] : std::map<std::string, std::string>(pf.files)) pf.files["run/" + name] = text;
    EXPECT_EQ(cli::exact_main(pf, c.args), 2) << c.error;
    EXPECT_EQ(pf.errors, "velquor exact: " + c.error + " of this run; name another file\nrun with --help for more\n");
    EXPECT_TRUE(pf.written.empty()) << c.error;
  }
  // Without --all or --limit no solution file is written: the name is free.
  FakePlatform pf;
  load(pf, "clue3");
  EXPECT_EQ(cli::exact_main(pf, {"-o", "exact-solutions.txt"}), 0) << pf.errors;
}

// A --best file that exists but cannot be read is refused, --force-best or
// not: it may hold a better board.
TEST(ExactCommand, BestFileThatCannotBeReadIsRefused) {
  for (const bool force : {false, true}) {
    FakePlatform pf;
    load(pf, "clue3");
    pf.unreadable["deep.txt"] = EACCES;
    std::vector<std::string> args = {"--best", "deep.txt"};
    if (force) args.push_back("--force-best");
    EXPECT_EQ(cli::exact_main(pf, args), 1);
    EXPECT_EQ(pf.errors, "velquor exact: cannot read the best board deep.txt in the current directory: Permission denied\n");
    EXPECT_TRUE(pf.written.empty());
    EXPECT_EQ(pf.console, "");
  }
}

TEST(ExactCommand, UsageErrorsGiveOneLineAndWhereToReadMore) {
  const std::vector<std::vector<std::string>> cases = {
      {"--order", "diagonal"}, {"--part", "3/2"}, {"--part", "1-2"}, {"--jobs", "-1"},
      {"--limit", "0"},        {"--bogus"},       {"--time-limit", "x"}, {"extra"}};
  for (const auto& args : cases) {
    FakePlatform pf;
    load(pf, "clue3");
    EXPECT_EQ(cli::exact_main(pf, args), 2) << args[0];
    ASSERT_FALSE(pf.errors.empty());
    EXPECT_EQ(pf.errors.rfind("velquor exact: ", 0), 0u) << pf.errors;
    EXPECT_EQ(pf.errors.substr(pf.errors.find('\n')), "\nrun with --help for more\n");
    EXPECT_EQ(pf.console, "");
  }
}

// Hints that the solver takes but a board cannot show: one warning line
// each, the hint left out, the search run on the others. (Bad files are in
// the table of tests/puzzle_record_test.cpp, run through every command.)
TEST(ExactCommand, HintsABoardCannotShowAreWarnedAndLeftOut) {
  struct Case {
    const char* hints;
    const char* warning;
    int kept;
  };
  const Case cases[] = {
      {"1\n1 7 1 0\n", "qzhints.txt: line 2: hint 1: cell (7, 1) is not on the 6 x 6 board", 0},
      {"1\n1 1 1 4\n", "qzhints.txt: line 2: hint 1: rotation 4 is outside 0..3", 0},
      {"2\n1 1 1 0\n1 2 1 0\n", "qzhints.txt: line 3: hint 2: piece 1 is already hint 1", 1},
      {"2\n1 1 1 0\n2 1 1 0\n", "qzhints.txt: line 3: hint 2: cell (1, 1) already holds hint 1", 1},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    load(pf, "clue3");
    pf.files["qzhints.txt"] = c.hints;
    const int rc = cli::exact_main(pf, {"--all", "--limit", "1"});
    EXPECT_TRUE(rc == 0 || rc == 3) << c.warning << ": " << rc << " " << pf.errors;
    EXPECT_EQ(pf.errors, "velquor exact: warning: " + std::string(c.warning) + "; the hint is ignored\n");
    EXPECT_NE(pf.written["exact.imp"].find(" hints" + std::string(11, ' ') + std::to_string(c.kept) + "\n"),
              std::string::npos)
        << pf.written["exact.imp"].substr(0, 400);
  }
}

TEST(ExactCommand, LimitListsEverySolutionFound) {
  FakePlatform pf;
  load(pf, "clue3");
  ASSERT_EQ(cli::exact_main(pf, {"--limit", "2", "--order", "spiral", "-j", "2"}), 0) << pf.errors;
  EXPECT_NE(pf.console.find(" Solution           1"), std::string::npos);
  EXPECT_NE(pf.console.find(" Solution           2"), std::string::npos);
  EXPECT_NE(pf.console.find(" Solutions: 2"), std::string::npos) << pf.console;
}

TEST(ExactCommand, PartsKeepTheirOwnFiles) {
  Generated g = generate(5, 5, 3, 4, 3);
  FakePlatform pf;
  load(pf, g.pz);
  uint64_t found = 0;
  for (int k = 1; k <= 3; ++k) {
    int rc = cli::exact_main(pf, {"--part", std::to_string(k) + "/3", "--all"});
    ASSERT_TRUE(rc == 0 || rc == 3) << pf.errors;
    const std::string& listing = pf.written["exact-" + std::to_string(k) + "-of-3.imp"];
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(rc == 0, pf.written.count("exact-board-" + std::to_string(k) + "-of-3.txt") == 1);
    size_t at = listing.find(" Solutions in part ");
    if (at != std::string::npos) found += std::stoull(listing.substr(listing.find(": ", at) + 2));
  }
  EXPECT_FALSE(pf.written.count("exact.imp"));
  EXPECT_EQ(found, brute_count(g.pz) / 4);
}

}  // namespace
}  // namespace vq::exact

namespace vq::exact {
namespace {

// The boards of a solution file, in file order.
std::vector<Cells> solution_boards(const std::string& text) {
  std::vector<Cells> boards;
  const std::string head = "# velquor board\n";
  for (size_t at = text.find(head); at != std::string::npos;) {
    const size_t next = text.find(head, at + 1);
    boards.push_back(board_of(text.substr(at, next == std::string::npos ? std::string::npos : next - at)));
    at = next;
  }
  return boards;
}

std::vector<std::vector<std::pair<int, int>>> sorted_boards(const std::vector<Cells>& boards) {
  std::vector<std::vector<std::pair<int, int>>> v;
  for (const Cells& b : boards) {
    v.emplace_back();
    for (const Placement& p : b) v.back().emplace_back(p.piece, p.rot);
  }
  std::sort(v.begin(), v.end());
  return v;
}

// --all and --limit write every solution they found into exact-solutions.txt
// (board files one after the other, each numbered), whatever the number of
// threads; a count that stays below the limit carries the note on the
// turned boards as --all does.
TEST(ExactCommand, AllAndLimitWriteEverySolutionFound) {
  const Generated& g = many();
  const uint64_t count = brute_count(g.pz) / 4;
  std::vector<std::vector<std::pair<int, int>>> first;
  for (const char* jobs : {"1", "3"}) {
    FakePlatform pf;
    load(pf, g.pz);
    ASSERT_EQ(cli::exact_main(pf, {"--all", "-j", jobs}), 0) << pf.errors;
    const std::vector<Cells> boards = solution_boards(pf.written["exact-solutions.txt"]);
    ASSERT_EQ(boards.size(), count) << jobs;
    for (const Cells& b : boards) EXPECT_TRUE(is_solution(g.pz, b));
    auto sorted = sorted_boards(boards);
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a solution twice";
    if (first.empty()) first = sorted;
    EXPECT_EQ(sorted, first) << jobs;
    EXPECT_NE(pf.written["exact-solutions.txt"].find("# solution " + std::to_string(count) + " of the exact search\n"),
              std::string::npos);
    EXPECT_NE(pf.console.find(" Solutions: " + std::to_string(count) + " (all), times 4 with the turned boards\n"),
              std::string::npos)
        << pf.console;
  }
  struct Case {
    long long limit;
    std::string summary;
  };
  const Case cases[] = {
      {2, " Solutions: 2 (limit reached), times 4 with the turned boards\n"},
      {static_cast<long long>(count) + 5,
       " Solutions: " + std::to_string(count) + " (all), times 4 with the turned boards\n"},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    load(pf, g.pz);
    ASSERT_EQ(cli::exact_main(pf, {"--limit", std::to_string(c.limit), "--order", "spiral"}), 0) << pf.errors;
    EXPECT_NE(pf.console.find(c.summary), std::string::npos) << pf.console;
    const std::vector<Cells> boards = solution_boards(pf.written["exact-solutions.txt"]);
    EXPECT_EQ(boards.size(), static_cast<size_t>(std::min<long long>(c.limit, static_cast<long long>(count))));
    for (const Cells& b : boards) EXPECT_TRUE(is_solution(g.pz, b));
    EXPECT_EQ(sorted_boards({boards.front()}).front(), sorted_boards({board_of(pf.written["exact-board.txt"])}).front());
  }
  // Without --all or --limit only the board file of the first solution.
  FakePlatform one;
  load(one, g.pz);
  ASSERT_EQ(cli::exact_main(one, {}), 0) << one.errors;
  EXPECT_FALSE(one.written.count("exact-solutions.txt"));
}

// ---------------------------------------------------------------------------
// The search with breaks.

// The fewest breaks of a complete board, by plain recursion in rows order
// over every piece and distinct turn: outer sides 0 and no 0 inside, at most
// one of a piece's left and top sides unmatched, the i-th break only from
// depth schedule[i - 1] on (depth: the cell's place in the order, from 1),
// at most `k` in all. -1: no such board.
int brute_fewest_breaks(const Puzzle& pz, int k, const std::vector<int>& schedule) {
  const int n = pz.nx * pz.ny;
  std::vector<int> used(pz.sides.size(), 0);
  std::vector<std::array<int, 4>> board(static_cast<size_t>(n));
  int best = k + 1;
  std::function<void(int, int)> go = [&](int cell, int breaks) {
    if (breaks >= best) return;
    if (cell == n) {
      best = breaks;
      return;
    }
    const int x = cell % pz.nx, y = cell / pz.nx;
    for (size_t p = 0; p < pz.sides.size(); ++p) {
      if (used[p]) continue;
      std::vector<std::array<int, 4>> done;
      for (int r = 0; r < 4; ++r) {
        std::array<int, 4> f;
        for (int s = 0; s < 4; ++s) f[static_cast<size_t>(s)] = shown(pz.sides[p], r, s);
        if (std::find(done.begin(), done.end(), f) != done.end()) continue;
        done.push_back(f);
        if ((y == 0) != (f[0] == 0) || (x == pz.nx - 1) != (f[1] == 0) || (y == pz.ny - 1) != (f[2] == 0) ||
            (x == 0) != (f[3] == 0))
          continue;
        const int miss = (x > 0 && board[static_cast<size_t>(cell - 1)][1] != f[3]) +
                         (y > 0 && board[static_cast<size_t>(cell - pz.nx)][2] != f[0]);
        if (miss > 1 || (miss == 1 && (breaks >= k || cell + 1 < schedule[static_cast<size_t>(breaks)]))) continue;
        used[p] = 1;
        board[static_cast<size_t>(cell)] = f;
        go(cell + 1, breaks + miss);
        used[p] = 0;
      }
    }
  };
  go(0, 0);
  return best > k ? -1 : best;
}

// The breaks of a board in rows order when it keeps the rules of the search
// with breaks (every piece once, outer sides 0, at most one unmatched side
// towards the left and top neighbours per piece, the schedule), else -1.
int breaks_of(const Puzzle& pz, const Cells& b, const std::vector<int>& schedule) {
  if (b.size() != static_cast<size_t>(pz.nx * pz.ny)) return -1;
  std::vector<int> seen(pz.sides.size(), 0);
  int breaks = 0;
  for (int c = 0; c < pz.nx * pz.ny; ++c) {
    const int x = c % pz.nx, y = c / pz.nx;
    const Placement& p = b[static_cast<size_t>(c)];
    if (p.piece < 0 || seen[static_cast<size_t>(p.piece)]++) return -1;
    auto fig = [&](int cell, int k) {
      const Placement& q = b[static_cast<size_t>(cell)];
      return shown(pz.sides[static_cast<size_t>(q.piece)], q.rot, k);
    };
    if ((y == 0) != (fig(c, 0) == 0) || (x == pz.nx - 1) != (fig(c, 1) == 0) || (y == pz.ny - 1) != (fig(c, 2) == 0) ||
        (x == 0) != (fig(c, 3) == 0))
      return -1;
    const int miss = (x > 0 && fig(c - 1, 1) != fig(c, 3)) + (y > 0 && fig(c - pz.nx, 2) != fig(c, 0));
    if (miss > 1) return -1;
    if (miss == 1 && (breaks >= static_cast<int>(schedule.size()) || c + 1 < schedule[static_cast<size_t>(breaks)])) return -1;
    breaks += miss;
  }
  return breaks;
}

// A generated 4 x 3 puzzle with some inner figures changed, so that its best
// boards need breaks.
Puzzle damaged(uint32_t seed, int changes) {
  Generated g = generate(4, 3, 2, 3, seed);
  for (int i = 0; i < changes; ++i) {
    auto& s = g.pz.sides[static_cast<size_t>((5 * i + static_cast<int>(seed)) % 12)];
    for (int& v : s)
      if (v > 2) {  // an inner figure (1..2 are border figures)
        v = v == 5 ? 3 : v + 1;
        break;
      }
  }
  return g.pz;
}

TEST(BreakSearch, FindsTheBestBoardOfTheBruteForce) {
  struct Case {
    uint32_t seed;
    int changes, k;
    std::vector<int> schedule;
  };
  const Case cases[] = {
      {1, 1, 2, {1, 1}}, {2, 2, 3, {1, 1, 1}}, {3, 2, 3, {4, 6, 9}}, {4, 3, 4, {2, 5, 8, 11}},
      {5, 1, 1, {12}},   {6, 3, 2, {3, 3}},    {7, 2, 4, {1, 2, 3, 4}},
  };
  int with_breaks = 0;
  for (const Case& c : cases) {
    const Puzzle pz = damaged(c.seed, c.changes);
    const int fewest = brute_fewest_breaks(pz, c.k, c.schedule);
    with_breaks += fewest > 0;
    const int shared = 2 * pz.nx * pz.ny - pz.nx - pz.ny;
    struct Run {
      int jobs;
      uint64_t seed, restart;
      bool shuffle;
    };
    for (const Run& r : {Run{1, 1, 0, false}, Run{1, 7, 0, true}, Run{1, 3, 50, true}, Run{3, 5, 0, true}, Run{4, 9, 40, true}}) {
      BreakOptions o;
      o.breaks = c.k;
      o.schedule = c.schedule;
      o.jobs = r.jobs;
      o.seed = r.seed;
      o.restart_nodes = r.restart;
      o.shuffle = r.shuffle;
      BreakSearch bs(pz, o);
      BreakResult res = bs.run();
      const std::string what = "seed " + std::to_string(c.seed) + " jobs " + std::to_string(r.jobs) + " restart " +
                               std::to_string(r.restart);
      EXPECT_EQ(res.outcome, Outcome::kDone) << what;
      EXPECT_EQ(res.best_score, fewest < 0 ? -1 : shared - fewest) << what;
      if (fewest < 0) continue;
      EXPECT_EQ(breaks_of(pz, res.best, c.schedule), fewest) << what;
      int matched = 0, total = 0;
      count_edges(pz, res.best, matched, total);
      EXPECT_EQ(matched, res.best_score) << what;
    }
    // Parts: every board valid, the best of them the best board.
    int best = -1;
    for (int part = 1; part <= 3; ++part) {
      BreakOptions o;
      o.breaks = c.k;
      o.schedule = c.schedule;
      o.part = part;
      o.parts = 3;
      BreakResult res = BreakSearch(pz, o).run();
      if (res.best_score < 0) continue;
      EXPECT_EQ(shared - breaks_of(pz, res.best, c.schedule), res.best_score);
      best = std::max(best, res.best_score);
    }
    EXPECT_EQ(best, fewest < 0 ? -1 : shared - fewest) << "parts, seed " << c.seed;
  }
  EXPECT_GE(with_breaks, 4);  // the table holds puzzles whose best board needs breaks
}

TEST(BreakSearch, ScheduleText) {
  struct Case {
    std::string text;
    int breaks;
    std::vector<int> depths;  // empty: refused
  };
  const Case cases[] = {
      {"5", 1, {5}},
      {"5,7,7", 3, {5, 7, 7}},
      {"150+6", 4, {150, 156, 162, 168}},
      {"10,20+5", 4, {10, 20, 25, 30}},
      {"10,20,30", 2, {10, 20}},
      {"10,20", 3, {}},   // too few depths
      {"20,10", 2, {}},   // decreasing
      {"10+0", 2, {}},    // no step
      {"10+5,20", 2, {}}, // D+S only at the end
      {"", 1, {}},
      {"a", 1, {}},
      {"5,", 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> out;
    const std::string err = parse_schedule(c.text, c.breaks, out);
    if (c.depths.empty()) {
      EXPECT_NE(err, "") << c.text;
    } else {
      EXPECT_EQ(err, "") << c.text;
      EXPECT_EQ(out, c.depths) << c.text;
    }
  }
  EXPECT_EQ(default_schedule(256, 3), (std::vector<int>{200, 201, 202}));
}

TEST(BreakSearch, RestartsAreReproducibleFromTheSeed) {
  // A board that needs breaks, searched with frequent restarts until the
  // tree is exhausted: one thread gives the same figures for one seed.
  const Puzzle pz = damaged(4, 3);
  auto once = [&](uint64_t seed) {
    BreakOptions o;
    o.breaks = 4;
    o.schedule = {2, 5, 8, 11};
    o.seed = seed;
    o.restart_nodes = 30;
    BreakResult r = BreakSearch(pz, o).run();
    std::string key = std::to_string(r.nodes) + " " + std::to_string(r.restarts) + " " + std::to_string(r.best_score);
    for (const auto& c : r.best) {
      key += ' ';
      key += std::to_string(c.piece * 4 + c.rot);
    }
    return key;
  };
  EXPECT_EQ(once(11), once(11));
  EXPECT_NE(once(11), once(12));
}

TEST(ExactCommand, BreaksWriteTheBestBoardThatCheckCounts) {
  // The first damaged puzzle whose best board needs two breaks.
  Puzzle pz;
  int fewest = -1;
  for (uint32_t seed = 1; seed < 40 && fewest != 2; ++seed) {
    pz = damaged(seed, 3);
    fewest = brute_fewest_breaks(pz, 3, {1, 1, 1});
  }
  ASSERT_EQ(fewest, 2);
  const int shared = 2 * pz.nx * pz.ny - pz.nx - pz.ny;
  const std::string score = std::to_string(shared - fewest) + " of " + std::to_string(shared);
  FakePlatform pf;
  load(pf, pz);
  ASSERT_EQ(cli::exact_main(pf, {"--breaks", "3", "--break-schedule", "1+0", "--best", "best.txt"}), 2);  // a step of 0
  EXPECT_TRUE(pf.written.empty());  // refused before anything is written
  ASSERT_EQ(cli::exact_main(pf, {"--breaks", "3", "--break-schedule", "1,1+1", "--best", "best.txt"}), 0) << pf.errors;
  EXPECT_NE(pf.console.find(" Best score: " + score + " ("), std::string::npos) << pf.console;
  EXPECT_NE(pf.console.find("no better board within the breaks"), std::string::npos) << pf.console;
  EXPECT_NE(pf.console.find(" Score " + score + " at "), std::string::npos) << pf.console;
  // The board file and the --best file hold the best board, and the
  // independent count of check --board agrees with the score.
  for (const char* name : {"exact-board.txt", "best.txt"}) {
    EXPECT_EQ(breaks_of(pz, board_of(pf.written[name]), {1, 2, 3}), fewest) << name;
    FakePlatform pc;
    pc.files = pf.files;
    for (const auto& [f, text] : pf.written) pc.files[f] = text;
    tools::CheckOptions co;
    co.board_file = name;
    tools::run_check(pc, co);
    EXPECT_NE(pc.console.find("score " + std::to_string(shared - fewest) + " / " + std::to_string(shared)),
              std::string::npos)
        << pc.console << pc.errors;
  }
  // --target: the first board scoring at least the target ends the search.
  FakePlatform pt;
  load(pt, pz);
  ASSERT_EQ(cli::exact_main(pt, {"--breaks", "3", "--break-schedule", "1+1", "--target", std::to_string(shared - 3)}), 0)
      << pt.errors;
  EXPECT_NE(pt.console.find(", target " + std::to_string(shared - 3) + " reached"), std::string::npos) << pt.console;
  // Too few breaks: the tree holds no complete board (exit 3); stopped
  // before one was found: exit 4.
  FakePlatform pn;
  load(pn, pz);
  EXPECT_EQ(cli::exact_main(pn, {"--breaks", "1", "--break-schedule", "1"}), 3) << pn.errors;
  EXPECT_NE(pn.console.find(" no complete board within 1 breaks"), std::string::npos) << pn.console;
  EXPECT_FALSE(pn.written.count("exact-board.txt"));
  Generated big = generate(12, 12, 3, 9, 1);
  auto& side = big.pz.sides.back();
  *std::find_if(side.begin(), side.end(), [](int v) { return v != 0; }) = 29;  // no other piece shows 29
  FakePlatform ps;
  load(ps, big.pz);
  EXPECT_EQ(cli::exact_main(ps, {"--breaks", "1", "--break-schedule", "144"}, [] { return true; }), 4) << ps.errors;
  EXPECT_NE(ps.console.find(" No complete board found (interrupted)"), std::string::npos) << ps.console;
  // Options that belong to the complete search are refused beside --breaks.
  FakePlatform pu;
  load(pu, pz);
  EXPECT_EQ(cli::exact_main(pu, {"--breaks", "2", "--all"}), 2);
  EXPECT_EQ(cli::exact_main(pu, {"--target", "3"}), 2);
}

}  // namespace
}  // namespace vq::exact
