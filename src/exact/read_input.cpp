#include "exact/read_input.h"

#include <set>
#include <utility>

#include "input/freeform.h"
#include "input/readers.h"

namespace vq::exact {

namespace {

struct Failure {
  std::string message;
};

std::string at_line(const char* file, int line) { return std::string(file) + ": line " + std::to_string(line) + ": "; }

// One value of a statement, or a Failure naming it.
int32_t get(FreeReader& rd, const char* file, const char* what) {
  int32_t v = 0;
  ReadStatus s = rd.read_int(v);
  if (s == ReadStatus::kEnd) throw Failure{std::string(file) + ": end of file before " + what};
  if (s == ReadStatus::kBad) throw Failure{at_line(file, rd.line()) + "cannot read " + what};
  return v;
}

std::string text_of(Platform& pf, const std::string& dir, const char* name) {
  auto t = pf.read_file(in_dir(dir, name));
  if (!t) throw Failure{"cannot open " + in_dir(dir, name)};
  return std::move(*t);
}

}  // namespace

std::string in_dir(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::optional<Puzzle> read_puzzle(Platform& pf, const std::string& dir, std::string& error) {
  try {
    Puzzle pz;
    int32_t ipuz = 1;
    {
      std::string text = text_of(pf, dir, kConfigFile);
      FreeReader rd(text);
      rd.begin_statement();
      std::string title;
      if (rd.read_text(title, 80) != ReadStatus::kOk) throw Failure{std::string(kConfigFile) + ": cannot read the title"};
      rd.begin_statement();
      ipuz = get(rd, kConfigFile, "ipuz");
      get(rd, kConfigFile, "ncalc");
      get(rd, kConfigFile, "ntol");
      rd.begin_statement();
      pz.nx = get(rd, kConfigFile, "nx");
      pz.ny = get(rd, kConfigFile, "ny");
      if (pz.nx < 2 || pz.ny < 2 || pz.nx > 16 || pz.ny > 16)
        throw Failure{at_line(kConfigFile, rd.line()) + "board size " + std::to_string(pz.nx) + " x " +
                      std::to_string(pz.ny) + " is outside 2..16"};
    }
    const int npuz = pz.nx * pz.ny;
    {
      std::string text = text_of(pf, dir, kPieceFile);
      FreeReader rd(text);
      // The list ends where a piece cannot be read completely.
      ReadStatus s = ReadStatus::kOk;
      for (;;) {
        rd.begin_statement();
        int line = rd.line();
        int32_t v[5] = {0, 0, 0, 0, 0};
        for (int k = ipuz == 1 ? 1 : 0; k <= 4 && s == ReadStatus::kOk; ++k) s = rd.read_int(v[k]);
        if (s != ReadStatus::kOk) break;
        if (static_cast<int>(pz.sides.size()) == npuz)
          throw Failure{at_line(kPieceFile, line) + "more pieces than the " + std::to_string(npuz) + " cells of the board"};
        for (int k = 1; k <= 4; ++k)
          if (v[k] < 0 || v[k] >= kMaxFigures)
            throw Failure{at_line(kPieceFile, line) + "figure " + std::to_string(v[k]) + " is outside 0..29"};
        pz.sides.push_back({v[1], v[2], v[3], v[4]});
        pz.labels.push_back(ipuz == 1 ? static_cast<int>(pz.sides.size()) : v[0]);
      }
      if (static_cast<int>(pz.sides.size()) != npuz) {
        std::string count = std::to_string(pz.sides.size()) + " pieces, the board has " + std::to_string(npuz) + " cells";
        if (s == ReadStatus::kBad)
          throw Failure{at_line(kPieceFile, rd.line()) + "cannot read a piece (" +
                        (ipuz == 1 ? "four figures" : "a label and four figures") + "); " + count};
        throw Failure{std::string(kPieceFile) + ": " + count};
      }
    }
    if (auto text = pf.read_file(in_dir(dir, kHintFile))) {
      FreeReader rd(*text);
      rd.begin_statement();
      int32_t n = get(rd, kHintFile, "the number of hints");
      if (n > npuz) throw Failure{at_line(kHintFile, rd.line()) + std::to_string(n) + " hints for " + std::to_string(npuz) + " cells"};
      std::set<int> pieces;
      std::set<std::pair<int, int>> cells;
      for (int h = 1; h <= n; ++h) {
        rd.begin_statement();
        Puzzle::Hint hint;
        hint.piece = get(rd, kHintFile, "a hint piece");
        hint.x = get(rd, kHintFile, "a hint column");
        hint.y = get(rd, kHintFile, "a hint row");
        hint.rot = get(rd, kHintFile, "a hint rotation");
        std::string where = at_line(kHintFile, rd.line()) + "hint " + std::to_string(h) + ": ";
        if (hint.piece < 1 || hint.piece > npuz)
          throw Failure{where + "piece " + std::to_string(hint.piece) + " is outside 1.." + std::to_string(npuz)};
        if (hint.x < 1 || hint.x > pz.nx || hint.y < 1 || hint.y > pz.ny)
          throw Failure{where + "cell (" + std::to_string(hint.x) + ", " + std::to_string(hint.y) +
                        ") is not on the " + std::to_string(pz.nx) + " x " + std::to_string(pz.ny) + " board"};
        if (hint.rot < 0 || hint.rot > 3) throw Failure{where + "rotation " + std::to_string(hint.rot) + " is outside 0..3"};
        if (!pieces.insert(hint.piece).second) throw Failure{where + "piece " + std::to_string(hint.piece) + " is already a hint"};
        if (!cells.insert({hint.x, hint.y}).second)
          throw Failure{where + "cell (" + std::to_string(hint.x) + ", " + std::to_string(hint.y) + ") already holds a hint"};
        --hint.piece;
        pz.hints.push_back(hint);
      }
    }
    return pz;
  } catch (const Failure& f) {
    error = f.message;
    return std::nullopt;
  }
}

}  // namespace vq::exact
