// The one reader of the puzzle's input files. The solver's start-up
// (input/readers) and every subcommand (`exact`, `check`, `view`, and
// `import` checking what it writes) read the configuration, the piece file
// and the hint file through the functions below, so a file means the same
// to all of them and a fault is worded the same way by all of them:
// "file: line N: ...".
//
// Two levels: the statement readers work on the text of one file with the
// solver's numbering (pieces, cells and sides from 1, as in the files) and
// throw InputError on a fault; `read_puzzle_record` joins them into the
// 0-based puzzle record that the subcommands work with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"
#include "base/state.h"
#include "base/stop.h"

namespace vq {

inline constexpr const char* kConfigFile = "config-velquor.txt";
inline constexpr const char* kPieceFile = "qzpieces.txt";
inline constexpr const char* kHintFile = "qzhints.txt";
inline constexpr const char* kOrderFile = "order.txt";
inline constexpr const char* kListingFile = "kerbolta.imp";

// The job whose listing a file name is: 0 for kerbolta.imp, K for
// kerbolta-K.imp (K from 1, written without leading zeros), -1 for any
// other name.
int listing_job(std::string_view name);

// `dir`/`name`, or `name` alone for the current directory ("" or ".").
std::string path_in(const std::string& dir, const std::string& name);

// Whether two paths name one file as written, made plain ("./runs//a.txt"
// is runs/a.txt); links are not followed.
bool same_path(const std::string& a, const std::string& b);

// The path of the input file in `dir` (kConfigFile, kPieceFile, kHintFile,
// kOrderFile) that `path` names, or "" when it names none of them: an
// output of a run must not replace the puzzle.
std::string input_file_named(const std::string& path, const std::string& dir);

// The configuration's board size above 16 x 16 (the solver also writes its
// own listing line for it).
struct SizeTooLarge : InputError {
  SizeTooLarge(const std::string& what, int32_t columns, int32_t rows) : InputError(what), nx(columns), ny(rows) {}
  int32_t nx, ny;
};

// A piece file whose count differs from the cells of the board (the solver
// also writes its own listing line for it).
struct PieceCountError : InputError {
  PieceCountError(const std::string& what, int32_t read, int32_t needed)
      : InputError(what), nread(read), npuz(needed) {}
  int32_t nread, npuz;
};

// Reads the configuration into a Config (cpumax still in hours; the sizes
// derived): all ten lines, or only the first three, which describe the
// puzzle (title; ipuz, ncalc, ntol; nx, ny) and are all that the subcommands
// need. Refuses a board above 16 x 16 (SizeTooLarge, checked before line 4
// is read) or below 2 x 2. `file` names the file in messages.
enum class ConfigLines { kAll, kPuzzle };
Config read_configuration_text(std::string_view text, const std::string& file, ConfigLines lines = ConfigLines::kAll);

// One piece as the piece file gives it: its label, the figures on sides
// 1..4 (top, right, bottom, left) in side[0..3], the line where it starts.
struct PieceEntry {
  int32_t label = 0;
  std::array<int32_t, 4> side{};
  int line = 0;
};

// The pieces of a piece file: the list ends where a piece cannot be read
// completely. At most kStoredPieces entries are kept; `nread` counts all.
struct PieceText {
  std::vector<PieceEntry> pieces;
  int32_t nread = 0;
  // Where the list ended: kEnd at the end of the file, kBad at a value that
  // is not an integer (on line `end_line`, while reading `end_what`).
  int end_status = 0;  // 0 end of file, 1 a bad value
  int end_line = 0;
  const char* end_what = "";
};
PieceText read_piece_text(std::string_view text, int32_t ipuz);

// The checks of a piece list against the board, in this order: the count
// (PieceCountError), then every figure within 0..29 (InputError).
void check_piece_count(const PieceText& pt, const Config& c, const std::string& file);
void check_figures(const PieceText& pt, const std::string& file);

// One hint as the hint file gives it (piece number, cell, rotation), with
// the line where it starts.
struct HintEntry {
  int32_t piece = 0, col = 0, row = 0, rot = 0;
  int line = 0;
};

// Reads the hints: at most 11, each naming a piece 1..npuz and a cell on the
// 16 x 16 grid. A negative count means no hints. The solver takes the rest
// as it is (a cell off the board, a rotation outside 0..3, two hints on one
// cell or of one piece).
std::vector<HintEntry> read_hint_text(std::string_view text, int32_t npuz, const std::string& file);

// The puzzle record: what the subcommands know of a puzzle, 0-based.
struct PuzzleRecord {
  struct Piece {
    int label = 0;
    std::array<int, 4> side{};  // figures on the sides 0 top, 1 right, 2 bottom, 3 left
    int line = 0;               // line of the piece file where it starts
  };
  struct Hint {
    int piece = 0;         // 0-based piece number
    int col = 0, row = 0;  // 0-based cell
    int rot = 0;           // quarter turns clockwise, 0..3
    int line = 0;          // line of the hint file where it starts
  };
  std::string dir;  // where the files were read ("" = the current directory)
  int nx = 0, ny = 0;
  int ipuz = 1;
  std::vector<Piece> pieces;  // in file order
  std::vector<Hint> hints;    // those a subcommand can use, in file order
  bool have_hints = false;    // the hint file exists
  // One line per hint that the solver accepts but a board cannot show (off
  // the board, a rotation outside 0..3, a second hint of a piece or on a
  // cell): it is left out of `hints`. Each line names the file and line.
  std::vector<std::string> warnings;

  // 0-based piece with this label, -1 when no piece has it.
  int piece_of_label(int label) const;
};

// The record of the three file texts; `hints` empty means no hint file.
// `dir` only names the files in messages. Throws InputError.
PuzzleRecord puzzle_record_of(std::string_view config, std::string_view pieces,
                              const std::optional<std::string>& hints, const std::string& dir);

// Reads config-velquor.txt, qzpieces.txt and, when it exists, qzhints.txt
// from `dir`. A missing configuration or piece file is an InputError
// ("dir/qzpieces.txt: cannot open the file").
PuzzleRecord read_puzzle_record(Platform& pf, const std::string& dir);

}  // namespace vq
