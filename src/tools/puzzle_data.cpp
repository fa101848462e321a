#include "tools/puzzle_data.h"

#include <cstdint>
#include <map>

#include "input/freeform.h"
#include "input/readers.h"

namespace vq::tools {

namespace {

std::string read_or_throw(Platform& pf, const std::string& path) {
  std::optional<std::string> text = pf.read_file(path);
  if (!text) throw ToolError(path + ": cannot be read");
  return *text;
}

// One value of a statement, or a message naming the file and line.
void get(FreeReader& rd, const std::string& file, int32_t& v, const std::string& what) {
  ReadStatus s = rd.read_int(v);
  if (s == ReadStatus::kEnd) throw ToolError(file + ": end of file before " + what);
  if (s == ReadStatus::kBad) throw ToolError(file + " line " + std::to_string(rd.line()) + ": cannot read " + what);
}

}  // namespace

std::string path_in(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int PuzzleData::piece_of_label(int label) const {
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].label == label) return static_cast<int>(i) + 1;
  return 0;
}

void PuzzleData::require_distinct_labels() const {
  const std::string file = path_in(dir, kPieceFile);
  std::map<int, size_t> seen;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const std::string at = file + " line " + std::to_string(p.line) + ": ";
    if (p.label == 0) throw ToolError(at + "label 0 cannot be told from an empty cell in a final list");
    auto [it, fresh] = seen.emplace(p.label, i);
    if (!fresh)
      throw ToolError(at + "label " + std::to_string(p.label) + " already names piece " +
                      std::to_string(it->second + 1) + " (line " + std::to_string(pieces[it->second].line) + ")");
  }
}

PuzzleData read_puzzle_data(Platform& pf, const std::string& dir) {
  PuzzleData d;
  d.dir = dir;

  const std::string config = path_in(dir, kConfigFile);
  {
    std::string text = read_or_throw(pf, config);
    FreeReader rd(text);
    std::string title;
    rd.begin_statement();
    ReadStatus s = rd.read_text(title, 80);
    if (s == ReadStatus::kEnd) throw ToolError(config + ": end of file before the title");
    if (s == ReadStatus::kBad) throw ToolError(config + " line " + std::to_string(rd.line()) + ": cannot read the title");
    int32_t ncalc = 0, ntol = 0;
    rd.begin_statement();
    get(rd, config, d.ipuz, "ipuz");
    get(rd, config, ncalc, "ncalc");
    get(rd, config, ntol, "ntol");
    rd.begin_statement();
    get(rd, config, d.nx, "nx");
    get(rd, config, d.ny, "ny");
    if (d.nx < 2 || d.ny < 2 || d.nx > kMaxSide || d.ny > kMaxSide)
      throw ToolError(config + " line " + std::to_string(rd.line()) + ": board size " + std::to_string(d.nx) + " x " +
                      std::to_string(d.ny) + " is outside 2..16");
  }

  const int npuz = d.nx * d.ny;
  const std::string pieces = path_in(dir, kPieceFile);
  {
    std::string text = read_or_throw(pf, pieces);
    FreeReader rd(text);
    const int first = d.ipuz == 1 ? 1 : 0;
    for (;;) {
      rd.begin_statement();
      int32_t v[5] = {0, 0, 0, 0, 0};
      ReadStatus s = ReadStatus::kOk;
      int line = 0;
      for (int k = first; k <= 4 && s == ReadStatus::kOk; ++k) {
        s = rd.read_int(v[k]);
        if (k == first) line = rd.line();
      }
      const int n = static_cast<int>(d.pieces.size());
      if (s != ReadStatus::kOk) {
        // The list ends where a piece cannot be read, as in the solver.
        if (n == npuz) break;
        std::string need = "the " + std::to_string(d.nx) + " x " + std::to_string(d.ny) + " board needs " +
                           std::to_string(npuz) + " pieces";
        if (s == ReadStatus::kEnd)
          throw ToolError(pieces + ": " + std::to_string(n) + " pieces, " + need);
        throw ToolError(pieces + " line " + std::to_string(rd.line()) + ": cannot read piece " + std::to_string(n + 1) +
                        " (" + need + ")");
      }
      if (n == npuz)
        throw ToolError(pieces + " line " + std::to_string(line) + ": more pieces than the " + std::to_string(d.nx) +
                        " x " + std::to_string(d.ny) + " board has cells (" + std::to_string(npuz) + ")");
      Piece p;
      p.label = d.ipuz == 1 ? n + 1 : v[0];
      for (int k = 0; k < 4; ++k) {
        if (v[k + 1] < 0)
          throw ToolError(pieces + " line " + std::to_string(line) + ": negative figure " + std::to_string(v[k + 1]));
        p.side[k] = v[k + 1];
      }
      p.line = line;
      d.pieces.push_back(p);
    }
  }

  const std::string hints = path_in(dir, kHintFile);
  if (std::optional<std::string> text = pf.read_file(hints)) {
    d.have_hints = true;
    FreeReader rd(*text);
    int32_t nhint = 0;
    rd.begin_statement();
    get(rd, hints, nhint, "the number of hints");
    for (int h = 1; h <= nhint; ++h) {
      Hint hint;
      rd.begin_statement();
      std::string which = "hint " + std::to_string(h);
      get(rd, hints, hint.piece, "the piece of " + which);
      int line = rd.line();
      get(rd, hints, hint.col, "the column of " + which);
      get(rd, hints, hint.row, "the row of " + which);
      get(rd, hints, hint.rotation, "the rotation of " + which);
      const std::string at = hints + " line " + std::to_string(line) + ": " + which + ": ";
      if (hint.piece < 1 || hint.piece > npuz)
        throw ToolError(at + "piece " + std::to_string(hint.piece) + " is outside 1.." + std::to_string(npuz));
      if (hint.col < 1 || hint.col > kMaxSide || hint.row < 1 || hint.row > kMaxSide)
        throw ToolError(at + "cell (" + std::to_string(hint.col) + ", " + std::to_string(hint.row) +
                        ") is outside 1..16");
      // The solver accepts a hint cell off the board; it never shows.
      if (hint.col <= d.nx && hint.row <= d.ny) d.hints.push_back(hint);
    }
  }
  return d;
}

}  // namespace vq::tools
