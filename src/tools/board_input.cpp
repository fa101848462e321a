#include "tools/board_input.h"

#include "report/board_file.h"

namespace vq::tools {

namespace {

std::string size_text(int nx, int ny) { return std::to_string(nx) + " x " + std::to_string(ny); }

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
  std::vector<CellPiece> cells(piece.size());
  for (size_t i = 0; i < piece.size(); ++i)
    if (piece[i] > 0) cells[i] = puzzle.pieces[piece[i] - 1].side;
  return cells;
}

bool is_board_file(const std::string& text) {
  std::string_view first(text.data(), std::min(text.find('\n'), text.size()));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  return first == "# velquor board";
}

LoadedBoard load_board(Platform& pf, const std::string& path, const std::optional<std::string>& dir,
                       int64_t node_limit, const std::string& who) {
  std::optional<std::string> text = pf.read_file(path);
  if (!text) throw ToolError(path + ": cannot open the file");
  LoadedBoard b;
  b.source = path;
  b.puzzle = read_puzzle_data(pf, dir ? *dir : dir_of(path), who);
  const PuzzleData& pz = b.puzzle;
  const std::string config = path_in(pz.dir, kConfigFile);
  const int npuz = pz.nx * pz.ny;

  if (is_board_file(*text)) {
    std::string err;
    std::optional<BoardFile> bf = parse_board_file(*text, err);
    if (!bf) throw ToolError(path + ": " + err);
    if (bf->nx != pz.nx || bf->ny != pz.ny)
      throw ToolError(path + ": the board is " + size_text(bf->nx, bf->ny) + ", " + config + " says " +
                      size_text(pz.nx, pz.ny));
    b.nx = bf->nx;
    b.ny = bf->ny;
    b.row_line = bf->row_line;
    for (int row = 1; row <= b.ny; ++row) {
      for (int col = 1; col <= b.nx; ++col) {
        const BoardCell& c = bf->at(col, row);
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

  b.from_listing = true;
  b.final_list = parse_last_final_list(*text, path);
  const FinalList& fl = b.final_list;
  if (fl.nx != pz.nx || fl.ny != pz.ny)
    throw ToolError(path + ": line " + std::to_string(fl.line_of_row(1)) + ": the final list is a " +
                    size_text(fl.nx, fl.ny) + " board, " + config + " says " + size_text(pz.nx, pz.ny));
  require_distinct_labels(pz);
  b.nx = fl.nx;
  b.ny = fl.ny;
  b.row_line = fl.row_line;
  b.label = fl.labels;
  for (int l : fl.labels) b.piece.push_back(l == 0 ? 0 : pz.piece_of_label(l) + 1);
  b.search = best_rotations(b.nx, b.ny, b.cell_pieces(), node_limit);
  b.rotation = b.search.rotation;
  b.score = b.search.score;
  return b;
}

}  // namespace vq::tools
