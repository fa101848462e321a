/*
 * Turns the texts of the puzzle's input files into checked values and joins them into one 0-based
 * record. read_puzzle_record loads the files and hands their texts to puzzle_record_of, which runs
 * the statement readers in a fixed order. The configuration comes first because its ipuz decides
 * how a piece is read, and its sizes decide how many pieces and which cells are right. Faults
 * leave as InputError; hints that can be read but not shown on the board become warnings instead.
 */
#include "input/puzzle_record.h"

#include <filesystem>
#include <utility>

#include "base/parse_uint.h"
#include "input/freeform.h"

namespace vq {

namespace {

std::string at_line(const std::string& file, int line) { return file + ": line " + std::to_string(line) + ": "; }

std::string size_text(int32_t nx, int32_t ny) { return std::to_string(nx) + " x " + std::to_string(ny); }

}  // namespace

int listing_job(std::string_view name) {
  if (name == kListingFile) return 0;
  constexpr std::string_view kHead = "kerbolta-", kTail = ".imp";
  // The `<=` demands at least one character between head and tail, so digits[0] below exists:
  // "kerbolta-.imp" has 9 + 4 = 13 characters and gives -1.
  if (name.size() <= kHead.size() + kTail.size() || name.substr(0, kHead.size()) != kHead ||
      name.substr(name.size() - kTail.size()) != kTail)
    return -1;
  const std::string_view digits = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
  int k = 0;
  // Refusing a leading 0 also refuses "kerbolta-0.imp", so the result 0 stands for kListingFile
  // alone.
  if (digits[0] == '0' || !parse_uint(digits, k, 999999)) return -1;
  return k;
}

std::string path_in(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool same_path(const std::string& a, const std::string& b) {
  // The normal form comes from the text alone, so neither path need exist, and a relative path
  // never equals an absolute one.
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

std::string input_file_named(const std::string& path, const std::string& dir) {
  for (const char* name : {kConfigFile, kPieceFile, kHintFile, kOrderFile})
    if (same_path(path, path_in(dir, name))) return path_in(dir, name);
  return "";
}

Config read_configuration_text(std::string_view text, const std::string& file, ConfigLines lines) {
  Config c;
  FileValues in(text, file);
  FreeReader& rd = in.rd;
  rd.begin_statement();
  in.get_text(c.title, 80, "the title");
  rd.begin_statement();
  in.get(c.ipuz, "ipuz");
  in.get(c.ncalc, "ncalc");
  in.get(c.ntol, "ntol");
  rd.begin_statement();
  in.get(c.nx, "nx");
  in.get(c.ny, "ny");
  // Tested before the lower limit, so 20 x 1 is reported as too large. Both tests come before
  // set_size, which therefore sees only sides of 2 to 16.
  if (c.nx > kMaxSide || c.ny > kMaxSide)
    throw SizeTooLarge(at_line(file, rd.line()) + "board size " + size_text(c.nx, c.ny) + " is larger than 16 x 16",
                       c.nx, c.ny);
  if (c.nx < 2 || c.ny < 2)
    throw InputError(at_line(file, rd.line()) + "board size " + size_text(c.nx, c.ny) +
                     " is too small (nx and ny must be at least 2)");
  c.set_size(c.nx, c.ny);
  // The fields from cpumax on keep their defaults here, and faults in the later lines go
  // unnoticed.
  if (lines == ConfigLines::kPuzzle) return c;
  rd.begin_statement();
  in.get(c.cpumax, "cpumax");
  in.get(c.maxmoves, "maxmoves");
  in.get(c.iverb, "iverb");
  rd.begin_statement();
  in.get(c.pperm, "pperm");
  in.get(c.damp, "damp");
  rd.begin_statement();
  in.get(c.nch, "nch");
  in.get(c.nscar, "nscar");
  rd.begin_statement();
  in.get(c.nlev2, "nlev2");
  in.get(c.xlev2, "xlev2");
  rd.begin_statement();
  in.get(c.nlev3, "nlev3");
  in.get(c.xlev3, "xlev3");
  rd.begin_statement();
  in.get(c.limref, "limref");
  rd.begin_statement();
  in.get(c.ncou, "ncou");
  in.get(c.nbi, "nbi");
  return c;
}

PieceText read_piece_text(std::string_view text, int32_t ipuz) {
  PieceText pt;
  FreeReader rd(text);
  // With ipuz 1 the file holds no labels: v[0] is skipped and the piece's place in the file, from
  // 1, becomes its label.
  const int first = ipuz == 1 ? 1 : 0;
  for (;;) {
    rd.begin_statement();
    int32_t v[5] = {0, 0, 0, 0, 0};
    int line = 0;
    ReadStatus s = ReadStatus::kOk;
    int k = first;
    for (; k <= 4 && s == ReadStatus::kOk; ++k) {
      s = rd.read_int(v[k]);
      // Taken after the first value, so a piece that runs over several lines is reported where it
      // starts.
      if (k == first) line = rd.line();
    }
    if (s != ReadStatus::kOk) {
      // The loop has already stepped past the value that failed. Stepping back makes k name it: 0
      // is the label, 1 to 4 a side. The unfinished piece is dropped, even when the file simply
      // ends inside it.
      --k;
      pt.end_status = s == ReadStatus::kBad ? 1 : 0;
      pt.end_line = rd.line();
      pt.end_what = k == 0 ? "a label" : "a figure";
      break;
    }
    if (pt.nread < kStoredPieces) pt.pieces.push_back(PieceEntry{ipuz == 1 ? pt.nread + 1 : v[0], {v[1], v[2], v[3], v[4]}, line});
    // Stops before the increment, which would overflow a signed count.
    if (pt.nread == INT32_MAX) break;
    ++pt.nread;
  }
  return pt;
}

void check_piece_count(const PieceText& pt, const Config& c, const std::string& file) {
  if (pt.nread == c.npuz) return;
  std::string where = file + ": ";
  std::string why;
  // npuz used as a 0-based index is the first surplus piece: with npuz 16, pieces[16] is the 17th.
  // The size test is needed because nread may exceed the entries kept.
  if (pt.nread > c.npuz && c.npuz < static_cast<int32_t>(pt.pieces.size())) {
    where = at_line(file, pt.pieces[static_cast<size_t>(c.npuz)].line);  // the first piece too many
  } else if (pt.nread < c.npuz && pt.end_status == 1) {
    where = at_line(file, pt.end_line);
    why = std::string("cannot read ") + pt.end_what + ", where the piece list ends; ";
  }
  throw PieceCountError(where + why + std::to_string(pt.nread) + " pieces read, the " + size_text(c.nx, c.ny) +
                            " board needs " + std::to_string(c.npuz),
                        pt.nread, c.npuz);
}

void check_figures(const PieceText& pt, const std::string& file) {
  for (size_t q = 0; q < pt.pieces.size(); ++q)
    for (int k = 0; k < 4; ++k) {
      // The message names the piece by its place in the file, not by its label, and spells out 29,
      // so it must follow any change of kMaxFigure.
      const int32_t f = pt.pieces[q].side[static_cast<size_t>(k)];
      if (f < 0 || f > kMaxFigure)
        throw InputError(at_line(file, pt.pieces[q].line) + "piece " + std::to_string(q + 1) + " side " +
                         std::to_string(k + 1) + ": figure " + std::to_string(f) + " is outside 0..29");
    }
}

std::vector<HintEntry> read_hint_text(std::string_view text, int32_t npuz, const std::string& file) {
  FileValues in(text, file);
  FreeReader& rd = in.rd;
  rd.begin_statement();
  int32_t nhint = 0;
  in.get(nhint, "the number of hints");
  if (nhint > kMaxHints)
    throw InputError(at_line(file, rd.line()) + std::to_string(nhint) + " hints announced, at most 11 are allowed");
  std::vector<HintEntry> out;
  for (int h = 1; h <= nhint; ++h) {
    HintEntry e;
    rd.begin_statement();
    in.get(e.piece, "a hint piece");
    e.line = rd.line();
    in.get(e.col, "a hint column");
    in.get(e.row, "a hint row");
    in.get(e.rot, "a hint rotation");
    const std::string which = at_line(file, e.line) + "hint " + std::to_string(h) + ": ";
    // puzzle_record_of indexes a table with piece - 1 and relies on this range.
    if (e.piece < 1 || e.piece > npuz)
      throw InputError(which + "piece " + std::to_string(e.piece) + " is outside 1.." + std::to_string(npuz));
    // Only the largest grid is known here, so cell (12, 3) passes even for a 10 x 10 board;
    // puzzle_record_of later turns it into a warning.
    if (e.col < 1 || e.col > kMaxSide || e.row < 1 || e.row > kMaxSide)
      throw InputError(which + "cell (" + std::to_string(e.col) + ", " + std::to_string(e.row) +
                       ") is outside 1..16");
    out.push_back(e);
  }
  return out;
}

// When labels repeat, the first piece in file order wins.
int PuzzleRecord::piece_of_label(int label) const {
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].label == label) return static_cast<int>(i);
  return -1;
}

PuzzleRecord puzzle_record_of(std::string_view config, std::string_view pieces,
                              const std::optional<std::string>& hints, const std::string& dir) {
  PuzzleRecord r;
  r.dir = dir;
  const Config c = read_configuration_text(config, path_in(dir, kConfigFile), ConfigLines::kPuzzle);
  r.nx = c.nx;
  r.ny = c.ny;
  r.ipuz = c.ipuz;

  const std::string piece_file = path_in(dir, kPieceFile);
  const PieceText pt = read_piece_text(pieces, r.ipuz);
  check_piece_count(pt, c, piece_file);
  check_figures(pt, piece_file);
  for (const PieceEntry& e : pt.pieces) r.pieces.push_back(PuzzleRecord::Piece{e.label, {e.side[0], e.side[1], e.side[2], e.side[3]}, e.line});

  // Only an absent file ends here; an empty text still goes to read_hint_text.
  if (!hints) return r;
  r.have_hints = true;
  const std::string hint_file = path_in(dir, kHintFile);
  const std::vector<HintEntry> entries = read_hint_text(*hints, c.npuz, hint_file);
  // What a board cannot show is left out, each with one warning line; the
  // first hint of a piece or a cell is the one kept.
  std::vector<int> hint_of_piece(r.pieces.size(), 0), hint_of_cell(static_cast<size_t>(r.nx * r.ny), 0);
  // Both tables hold the number, from 1, of the hint that took the piece or cell, and 0 while it
  // is free.
  for (size_t h = 0; h < entries.size(); ++h) {
    const HintEntry& e = entries[h];
    const std::string which = at_line(hint_file, e.line) + "hint " + std::to_string(h + 1) + ": ";
    std::string cell = "(";
    cell.append(std::to_string(e.col)).append(", ").append(std::to_string(e.row)).append(")");
    std::string fault;
    // Must come first, because the cell index below is right only on the board: with nx 4, cell
    // (5, 1) would give index 4, which belongs to (1, 2).
    if (e.col > r.nx || e.row > r.ny) {
      fault = "cell " + cell + " is not on the " + size_text(r.nx, r.ny) + " board";
    } else if (e.rot < 0 || e.rot > 3) {
      fault = "rotation " + std::to_string(e.rot) + " is outside 0..3";
    } else if (int g = hint_of_piece[static_cast<size_t>(e.piece - 1)]) {
      fault = "piece " + std::to_string(e.piece) + " is already hint " + std::to_string(g);
    } else if (int g2 = hint_of_cell[static_cast<size_t>((e.row - 1) * r.nx + e.col - 1)]) {
      fault = "cell " + cell + " already holds hint " + std::to_string(g2);
    }
    if (!fault.empty()) {
      r.warnings.push_back(which + fault + "; the hint is ignored");
      continue;
    }
    // Reached by kept hints only, so an ignored hint reserves nothing: if hint 1 gives piece 7
    // rotation 5, hint 2 may still place piece 7.
    hint_of_piece[static_cast<size_t>(e.piece - 1)] = static_cast<int>(h + 1);
    hint_of_cell[static_cast<size_t>((e.row - 1) * r.nx + e.col - 1)] = static_cast<int>(h + 1);
    r.hints.push_back(PuzzleRecord::Hint{e.piece - 1, e.col - 1, e.row - 1, e.rot, e.line});
  }
  return r;
}

PuzzleRecord read_puzzle_record(Platform& pf, const std::string& dir) {
  auto need = [&](const char* name) {
    std::optional<std::string> t = pf.read_file(path_in(dir, name));
    if (!t) throw InputError(path_in(dir, name) + ": cannot open the file");
    return std::move(*t);
  };
  const std::string config = need(kConfigFile);
  const std::string pieces = need(kPieceFile);
  // The optional is passed on unopened, so a missing hint file is no error.
  return puzzle_record_of(config, pieces, pf.read_file(path_in(dir, kHintFile)), dir);
}

}  // namespace vq
