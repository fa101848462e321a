/*
 * Turns a path into a board with a piece, a label and a rotation per cell, plus its score.
 * load_board collects the source texts first and then takes one of two branches. A board file
 * states piece numbers and rotations itself; a listing gives only labels, so one final list is
 * chosen, its labels are looked up in the puzzle and the rotations are searched for. In both
 * branches the puzzle and the piece numbers must be in place before cell_pieces is called, because
 * it joins the two. board_origin and board_choice then put into words where the board came from.
 */
#include "tools/board_input.h"

#include <algorithm>

#include "report/best_keeper.h"
#include "report/board_file.h"

namespace vq::tools {

namespace {

std::string size_text(int nx, int ny) { return std::to_string(nx) + " x " + std::to_string(ny); }

// "a, b and c", at most `shown` names and then "and N more".
std::string names_text(const std::vector<std::string>& names, size_t shown = 6) {
  std::string s;
  for (size_t i = 0; i < names.size() && i < shown; ++i) {
    // The word "and" joins the last name only when that name is shown. With 3 names the text is
    // "a, b and c"; with 8 names and a limit of 6 the commas run on to the sixth name and the tail
    // adds " and 2 more".
    if (i > 0) s += i + 1 == names.size() ? " and " : ", ";
    s += names[i];
  }
  if (names.size() > shown) s += " and " + std::to_string(names.size() - shown) + " more";
  return s;
}

// The listings of a directory in the order they are read: kerbolta.imp,
// kerbolta-K.imp by K, then any other kerbolta*.imp by name.
std::vector<std::string> listings_in(const std::vector<std::string>& names) {
  struct Entry {
    int kind;
    long k;
    std::string name;
  };
  std::vector<Entry> found;
  const std::string head = "kerbolta", tail = ".imp";
  for (const std::string& n : names) {
    // The length test has to come first: it keeps the subtraction below from wrapping around on a
    // short name, and it stops head and tail from sharing characters.
    if (n.size() < head.size() + tail.size() || n.compare(0, head.size(), head) != 0 ||
        n.compare(n.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    const int k = listing_job(n);
    // The sign of the job number gives the sort group: 0 comes first, positive numbers next,
    // negative ones last. Within a group the number is compared as a number, so job 2 comes before
    // job 10, which a sort by name would reverse.
    found.push_back({k == 0 ? 0 : k > 0 ? 1 : 2, k, n});
  }
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.k != b.k) return a.k < b.k;
    return a.name < b.name;
  });
  std::vector<std::string> out;
  for (const Entry& e : found) out.push_back(e.name);
  return out;
}

std::string where(const std::string& dir) {
  return dir.empty() || dir == "." ? std::string("the current directory") : dir;
}

}  // namespace

std::string cell_name(int col, int row) {
  std::string s(1, '(');
  s += std::to_string(col);
  s += ", ";
  s += std::to_string(row);
  s += ')';
  return s;
}

std::vector<CellPiece> LoadedBoard::cell_pieces() const {
  // Piece numbers count from 1 and the puzzle's vector from 0, hence the - 1. A cell with piece 0
  // keeps a default CellPiece, so the result has one entry per cell and stays aligned with
  // `rotation`.
  std::vector<CellPiece> cells(piece.size());
  for (size_t i = 0; i < piece.size(); ++i)
    if (piece[i] > 0) cells[i] = puzzle.pieces[piece[i] - 1].side;
  return cells;
}

bool is_board_file(const std::string& text) {
  // find gives npos when the text has no line break; the minimum with the size then takes the
  // whole text as the first line. The line must match in full, apart from one carriage return at
  // its end.
  std::string_view first(text.data(), std::min(text.find('\n'), text.size()));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  return first == "# velquor board";
}

LoadedBoard load_board(Platform& pf, const std::string& path, const std::optional<std::string>& dir, Pick pick,
                       int64_t node_limit, const std::string& who) {
  // The files to read: the listings of a directory, or the one file named.
  struct Source {
    std::string path, text;
  };
  std::vector<Source> sources;
  std::string puzzle_dir;
  // A path that gives a list of names is treated as a directory, and any other path as a single
  // file. In a directory, one listing that cannot be opened ends the whole load instead of being
  // left out.
  if (const std::optional<std::vector<std::string>> names = pf.list_directory(path)) {
    for (const std::string& name : listings_in(*names)) {
      const std::string file = path_in(path, name);
      std::optional<std::string> text = pf.read_file(file);
      if (!text) throw ToolError(file + ": cannot open the file");
      sources.push_back({file, std::move(*text)});
    }
    if (sources.empty())
      throw ToolError("no listing in " + where(path) + " (kerbolta.imp or kerbolta-K.imp)");
    // "Last" has a meaning only within one listing. Refusing several here is also what lets the
    // kLast branch further down read sources[0] alone.
    if (pick == Pick::kLast && sources.size() > 1) {
      std::vector<std::string> files;
      for (const Source& src : sources) files.push_back(src.path);
      throw ToolError(where(path) + " holds " + std::to_string(sources.size()) + " listings (" + names_text(files) +
                      "): --last reads one, name it");
    }
    puzzle_dir = dir ? *dir : path;
  } else {
    std::optional<std::string> text = pf.read_file(path);
    if (!text) throw ToolError(path + ": cannot open the file");
    sources.push_back({path, std::move(*text)});
    puzzle_dir = dir ? *dir : dir_of(path);
  }

  LoadedBoard b;
  b.pick = pick;
  if (sources.size() == 1 && is_board_file(sources[0].text)) {
    const std::string& text = sources[0].text;
    b.source = path;
    b.puzzle = read_puzzle_data(pf, puzzle_dir, who);
    const PuzzleData& pz = b.puzzle;
    const std::string config = path_in(pz.dir, kConfigFile);
    const int npuz = pz.nx * pz.ny;
    std::string err;
    std::optional<BoardFile> bf = parse_board_file(text, err);
    if (!bf) throw ToolError(path + ": " + err);
    if (bf->nx != pz.nx || bf->ny != pz.ny)
      throw ToolError(path + ": the board is " + size_text(bf->nx, bf->ny) + ", " + config + " says " +
                      size_text(pz.nx, pz.ny));
    // The fingerprint is optional in a board file. When present it must equal the one computed
    // from the size and the sides of the pieces in piece-file order, since piece numbers mean
    // nothing with another set of pieces.
    if (!bf->fingerprint.empty()) {
      BoardPuzzle bp;
      bp.nx = pz.nx;
      bp.ny = pz.ny;
      for (const auto& p : pz.pieces) bp.sides.push_back(p.side);
      if (const std::string fp = puzzle_fingerprint(bp); fp != bf->fingerprint)
        throw ToolError(path + ": a board of another puzzle (puzzle " + bf->fingerprint + ", the pieces of " +
                        path_in(pz.dir, kPieceFile) + " give " + fp + ")");
    }
    b.nx = bf->nx;
    b.ny = bf->ny;
    b.row_line = bf->row_line;
    for (int row = 1; row <= b.ny; ++row) {
      for (int col = 1; col <= b.nx; ++col) {
        const BoardCell& c = bf->at(col, row);
        // This check must precede the label lookup below, which indexes the pieces with c.piece -
        // 1.
        if (c.piece > npuz)
          throw ToolError(path + ": line " + std::to_string(b.row_line[row - 1]) + ": cell " + cell_name(col, row) +
                          ": piece " + std::to_string(c.piece) + " is not in the piece file (1.." +
                          std::to_string(npuz) + ")");
        b.piece.push_back(c.piece);
        b.label.push_back(c.piece > 0 ? pz.pieces[c.piece - 1].label : 0);
        b.rotation.push_back(c.rotation);
      }
    }
    b.score = score_board(b.nx, b.ny, b.cell_pieces(), b.rotation);
    return b;
  }

  // Final lists: the last of the one listing, or the best of all read.
  b.from_listing = true;
  const FinalList* chosen = nullptr;
  std::vector<FinalList> lists;
  std::vector<std::string> from;  // listing of each entry of `lists`
  if (pick == Pick::kLast) {
    lists.push_back(parse_last_final_list(sources[0].text, sources[0].path));
    from.push_back(sources[0].path);
    b.lists_read = lists.back().lists;
  } else {
    std::string first_error;
    for (const Source& src : sources) {
      // With several listings, one that cannot be read is passed over and only the first error is
      // kept; it is thrown when no listing gave a list. With a single listing the error goes
      // straight to the caller.
      try {
        for (FinalList& fl : parse_final_lists(src.text, src.path)) {
          lists.push_back(std::move(fl));
          from.push_back(src.path);
        }
      } catch (const ToolError& e) {
        // A listing of a job that reached no final result, among others.
        if (sources.size() == 1) throw;
        if (first_error.empty()) first_error = e.what();
      }
    }
    if (lists.empty()) throw ToolError(first_error);
    b.lists_read = static_cast<int>(lists.size());
  }
  size_t at = 0;
  // The strict comparison keeps the earliest of equal lists: with counts 400, 412, 412 the second
  // is taken. `from` grows in step with `lists`, so the same index names the listing.
  for (size_t i = 1; i < lists.size(); ++i)
    if (lists[i].shared > lists[at].shared) at = i;
  chosen = &lists[at];
  for (const Source& src : sources) b.listings.push_back(src.path);
  b.source = from[at];
  b.final_list = *chosen;
  b.puzzle = read_puzzle_data(pf, puzzle_dir, who);
  const PuzzleData& pz = b.puzzle;
  const std::string config = path_in(pz.dir, kConfigFile);
  const FinalList& fl = b.final_list;
  if (fl.nx != pz.nx || fl.ny != pz.ny)
    throw ToolError(b.source + ": line " + std::to_string(fl.line_of_row(1)) + ": the final list is a " +
                    size_text(fl.nx, fl.ny) + " board, " + config + " says " + size_text(pz.nx, pz.ny));
  // A listing identifies pieces by label alone, so two pieces with one label would leave the
  // lookup below without a unique answer.
  require_distinct_labels(pz);
  b.nx = fl.nx;
  b.ny = fl.ny;
  b.row_line = fl.row_line;
  b.label = fl.labels;
  // The lookup gives an index from 0 and the + 1 makes it a piece number. An empty cell, label 0,
  // skips the lookup and stays 0. The original labels remain in b.label, so an unknown label can
  // still be told from an empty cell.
  for (int l : fl.labels) b.piece.push_back(l == 0 ? 0 : pz.piece_of_label(l) + 1);
  // The listing has no rotations, so they come from a search bounded by node_limit. The score
  // belongs to the rotations found, and can differ from the listing's own count.
  b.search = best_rotations(b.nx, b.ny, b.cell_pieces(), node_limit);
  b.rotation = b.search.rotation;
  b.score = b.search.score;
  return b;
}

std::string board_origin(const LoadedBoard& b) {
  if (!b.from_listing) return b.source;
  const FinalList& fl = b.final_list;
  std::string s = b.source + ": final list " + std::to_string(fl.index) + " of " + std::to_string(fl.lists) +
                  " (line " + std::to_string(fl.heading_line) + ")";
  // The test number is left out when the listing did not show one (-1).
  if (fl.test > 0) s += ", test " + std::to_string(fl.test);
  return s;
}

std::string board_choice(const LoadedBoard& b) {
  // With one final list there was nothing to choose from, so there is no text, and callers print
  // the line only when it is not empty.
  if (!b.from_listing || b.lists_read <= 1) return {};
  if (b.pick == Pick::kLast) return "(the last final list of " + b.source + ")";
  std::vector<std::string> files = b.listings;
  return "(the best of " + std::to_string(b.lists_read) + " final lists in " + names_text(files) + " by " +
         (files.size() == 1 ? "the listing's" : "the listings'") + " own count of matched sides)";
}

}  // namespace vq::tools
