#include <algorithm>

#include "base/board_sides.h"
#include "base/state.h"
#include "report/board_file.h"
#include "tools/import.h"
#include "tools/piece_list.h"
#include "tools/rng.h"

namespace vq::tools {

namespace {

struct Cell {
  int col, row;
};

using Joints = std::vector<std::vector<int>>;

// Makes every figure of a group appear where the group has enough joints:
// each figure that the draw left out replaces the figure of a joint whose
// figure appears more than once, drawn by a generator of its own, so that
// a puzzle in which every figure was drawn stays as it was. The border
// group is the joints between two border cells, the inner group all others.
void use_every_figure(Joints& right, Joints& down, int w, int h, int nb, int ni, unsigned long seed) {
  MinStd rng(seed + 15485863);
  for (const bool border : {true, false}) {
    std::vector<int*> joints;
    for (int y = 1; y <= h; ++y)
      for (int x = 1; x < w; ++x)
        if ((y == 1 || y == h) == border) joints.push_back(&right[y][x]);
    for (int y = 1; y < h; ++y)
      for (int x = 1; x <= w; ++x)
        if ((x == 1 || x == w) == border) joints.push_back(&down[y][x]);
    const int first = border ? 1 : nb + 1, count = border ? nb : ni;
    std::vector<int> uses(static_cast<size_t>(first + count), 0);
    for (const int* j : joints) ++uses[*j];
    for (int f = first; f < first + count; ++f) {
      if (uses[f] > 0) continue;
      std::vector<int*> shared;
      for (int* j : joints)
        if (uses[*j] > 1) shared.push_back(j);
      if (shared.empty()) break;  // fewer joints than figures
      int* j = shared[rng.below(static_cast<int>(shared.size()))];
      --uses[*j];
      *j = f;
      ++uses[f];
    }
  }
}

}  // namespace

// Figures: the sides between two border cells show one of the border
// colours 1..B, every other shared side one of the inner colours B+1..B+I,
// all drawn from one generator in a fixed order (horizontal neighbours row
// by row, then vertical ones), so that a seed always gives the same puzzle;
// then every figure left out is given to a joint (use_every_figure).
int run_generate(Platform& pf, const GenerateArgs& args) {
  try {
    int w = 0, h = 0;
    if (args.size.empty()) throw UsageError("--size WxH is required");
    parse_size(args.size, w, h);
    const int nb = args.border_colours, ni = args.inner_colours;
    if (nb < 1 || ni < 1) throw UsageError("--border-colours and --inner-colours must be at least 1");
    if (nb + ni > kMaxFigure)
      throw UsageError("--border-colours plus --inner-colours must be at most " + std::to_string(kMaxFigure));
    const int inner_cells = (w - 2) * (h - 2);
    if (args.hints < 0 || args.hints > std::min(kMaxHints, inner_cells))
      throw UsageError("--hints must be 0.." + std::to_string(std::min(kMaxHints, inner_cells)) +
                       " (hints go on inner cells)");

    MinStd rng(args.seed);
    // right[y][x]: figure between (x, y) and (x + 1, y); down[y][x]: between (x, y) and (x, y + 1)
    std::vector<std::vector<int>> right(h + 2, std::vector<int>(w + 2, 0)), down = right;
    for (int y = 1; y <= h; ++y)
      for (int x = 1; x < w; ++x) right[y][x] = (y == 1 || y == h) ? 1 + rng.below(nb) : nb + 1 + rng.below(ni);
    for (int y = 1; y < h; ++y)
      for (int x = 1; x <= w; ++x) down[y][x] = (x == 1 || x == w) ? 1 + rng.below(nb) : nb + 1 + rng.below(ni);
    use_every_figure(right, down, w, h, nb, ni, args.seed);
    auto sides = [&](const Cell& c) {
      return std::array<int, 4>{down[c.row - 1][c.col], right[c.row][c.col], down[c.row][c.col],
                                right[c.row][c.col - 1]};
    };

    std::vector<Cell> corners, border, inner;
    for (int y = 1; y <= h; ++y)
      for (int x = 1; x <= w; ++x) {
        const bool ex = x == 1 || x == w, ey = y == 1 || y == h;
        (ex && ey ? corners : ex || ey ? border : inner).push_back({x, y});
      }
    shuffle(corners, rng);
    shuffle(border, rng);
    shuffle(inner, rng);

    Puzzle p;
    p.width = w;
    p.height = h;
    BoardFile solution;
    solution.nx = w;
    solution.ny = h;
    solution.cells.assign(static_cast<size_t>(w) * h, BoardCell{});
    for (const auto* group : {&corners, &border, &inner})
      for (const Cell& c : *group) {
        const std::array<int, 4> s = sides(c);
        // written turned back by q, so that rotation q puts it in place
        const int q = rng.below(4);
        std::array<int, 4> f;
        for (int k = 0; k < 4; ++k) f[k] = shown(s, 4 - q, k);  // turned back: 4 - q quarter turns
        p.pieces.push_back(f);
        solution.at(c.col, c.row) = {static_cast<int>(p.pieces.size()), q};
      }
    std::vector<Cell> hint_cells = inner;
    shuffle(hint_cells, rng);
    hint_cells.resize(args.hints);
    std::sort(hint_cells.begin(), hint_cells.end(),
              [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    for (const Cell& c : hint_cells) {
      const BoardCell& b = solution.at(c.col, c.row);
      p.hints.push_back({b.piece, c.col, c.row, b.rotation});
    }

    const std::string how = "velquor generate --size " + std::to_string(w) + "x" + std::to_string(h) +
                            " --border-colours " + std::to_string(nb) + " --inner-colours " + std::to_string(ni) +
                            " --hints " + std::to_string(args.hints) + " --seed " + std::to_string(args.seed);
    solution.comments.push_back("solution of the puzzle made by " + how);
    const int total = shared_sides(w, h);
    const std::string title = "generated " + std::to_string(w) + "x" + std::to_string(h) + " B" +
                              std::to_string(nb) + " I" + std::to_string(ni) + " seed " + std::to_string(args.seed);
    write_puzzle(pf, args.out, puzzle_file_set(args.out, p, title, {{"solution.txt", format_board_file(solution, total, total)}}));
    for (const std::string& line : next_runs(args.out.dir, w, h)) pf.console_write(line);
    return kOk;
  } catch (const UsageError& e) {
    pf.error_write(std::string("velquor generate: ") + e.what());
    pf.error_write(kMoreHelp);
    return kUsage;
  } catch (const ToolError& e) {
    pf.error_write(std::string("velquor generate: ") + e.what());
    return kBadInput;
  }
}

}  // namespace vq::tools
