// The program-wide state record, split by lifetime:
//   Puzzle    what start-up reads and builds, never changed afterwards
//             (configuration, piece tables, classes, hints, order list,
//             fixed board); phases that only read it take it as const;
//   RunData   what lasts the whole run (test counter, seeds, best board,
//             maxedg, level records);
//   TestData  what the procedures of one test hand to each other (working
//             board and class lists, scarce list, search counters,
//             later-phase state); a procedure's own working values are not
//             here.
// State joins the three, so every field keeps its one name: st.nzp, st.ntest,
// st.work. One instance per solver; every operation works on it by
// reference. Tables are indexed from 1 (row 0 is unused padding); classes
// from 0.
//
// Glossary of the names used throughout (the rules' own names):
//   cell (ix, iy)     column 1..nx, row 1..ny; (1, 1) is the top-left corner
//   side k            1 top, 2 right, 3 bottom, 4 left (clockwise)
//   rotation r        0..3 quarter turns clockwise; board side k of a piece
//                     turned by r shows its side ((k - 1 - r) mod 4) + 1
//   piece p           1..npuz, its line in the piece file: 1..4 corners,
//                     5..nbord border pieces, the rest inner pieces
//   figure            the number on a side; 0 is the border figure
//   slot s            placement slot: the s-th piece put on a board
//   class             class 0 border pieces, class f (1..maxfig) the inner
//                     pieces showing figure f, class nclass - 1 the corners
//   test              one randomised attempt from the fixed pieces
//   level, npr        the search level: the step of the order list being
//                     filled; each level has a saved record (lvsave)
//   cycle             one round of the pass start (counted in `moves`)
//   move              one swap or rotation of the later phases (`moves`)
//   scarce            an empty neighbour that at most nscar pieces fit
//   kick              a short run of moves judged and undone as a whole
//   score, nscore     matched shared sides of the working board
//   nbad              mismatched sides found by the last board count
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vq {

inline constexpr int kMaxSide = 16;      // board columns and rows
inline constexpr int kRows = 257;        // rows of every piece, slot or level table
inline constexpr int kClasses = 31;      // piece classes 0..30 (figures 0..29 + corners)
inline constexpr int kMaxFigure = 29;    // largest figure the class lists can hold
inline constexpr int kMaxHints = 11;     // hints the hint file may give
inline constexpr int kMaxOrder = 257;    // order steps
inline constexpr int kMaxRefs = 4;       // reference cells per order step
inline constexpr int kScarceCap = 768;   // 3 entries per placement, 256 placements
inline constexpr int kMaxTests = 2000000;  // tests of a run
inline constexpr int kStoredPieces = 256;  // rows the piece reader stores
inline constexpr int kPieceWords = 5;      // 64-bit words of a set of pieces 0..kRows

// A set of pieces, piece p as bit p % 64 of word p / 64.
using PieceSet = uint64_t[kPieceWords];

// Why the placement phase of a test ended (iend, printed as its number).
enum PlacementEnd : int32_t {
  kPlacementRunning = 0,  // not ended (reset by every test)
  kMoveLimit = 3,         // the cycle counter reached maxmoves
  kOrderListEnd = 4,      // the level passed the last step of the order list
};

// Result of the last step of the placement search (iok).
enum PassResult : int32_t {
  kNotPlaced = 0,  // the pass placed nothing: the pass start backtracks
  kPlaced = 1,     // a piece was placed: the pass start saves the level
};

// Kind of a cell by its position (kcell).
enum CellKind : int32_t {
  kInnerCell = 0,
  kBorderCell = 1,  // first or last row or column, not a corner
  kCornerCell = 2,
};

// Configuration as read from the configuration file (echo labels in
// quotes). Where each item is used: docs/design.md.
struct Config {
  std::string title;   // the title line, always 80 characters
  int32_t ipuz = 0;    // piece file layout: 1 four figures per line, else a label first
  int32_t ncalc = 0;   // calculation type: <= 0 placement search first, >= 1 the later phases directly (and the longest kick)
  int32_t ntol = 0;    // largest loss of matched sides a worse kick may keep
  int32_t nx = 0;      // board columns
  int32_t ny = 0;      // board rows
  float cpumax = 0;    // CPU budget: hours while echoed, CPU seconds afterwards
  double maxmoves = 0; // "Max number of moves": cycle limit of the placement phase, move limit of direct kicks
  int32_t iverb = 0;   // "Verbosity": 1 board reports, 2 also the new-best lines of the later phases
  float pperm = 0;     // probability of a swap (rather than a rotation) for an inner piece
  float damp = 0;      // "Damping factor": start probability of keeping a worse move or kick
  int32_t nch = 0;     // "nch (piece at 1,1)": 1..4 that corner fixed at (1,1), 5 a random corner per test
  int32_t nscar = 0;   // an empty neighbour that at most nscar pieces fit is scarce
  int32_t nlev2 = 0;   // echoed only
  float xlev2 = 0;     // echoed only
  int32_t nlev3 = 0;   // echoed only
  float xlev3 = 0;     // echoed only
  int32_t limref = 0;  // pieces the placement's best board needs for the later phases
  int32_t ncou = 0;    // failures of a level after which every failure jumps one level more
  int32_t nbi = 0;     // levels of the first jump back of a level
  // Sizes derived from nx and ny (set_size).
  int32_t npuz = 0;    // pieces: nx * ny
  int32_t nbord = 0;   // last border piece: 2 nx + 2 ny - 4 (pieces 5..nbord are the border pieces)

  // Sets the board size and the sizes derived from it.
  void set_size(int32_t columns, int32_t rows) {
    nx = columns;
    ny = rows;
    npuz = nx * ny;
    nbord = 2 * nx + 2 * ny - 4;
  }
};

// A board record: cell contents, placement slots and their rotated sides.
// Used for the working board, the best board and copies of them. Slots stay
// with their cells; the later phases move pieces between slots.
struct Board {
  int32_t nboard[kMaxSide + 1][kMaxSide + 1];  // piece in cell [ix][iy], 0 = empty
  int32_t npl;                // slots in use, 1..npl
  int32_t islot[kRows + 1];   // slot of piece p
  int32_t ixs[kRows + 1];     // column of the cell of slot s
  int32_t iys[kRows + 1];     // row of the cell of slot s
  int32_t nz[kRows + 1][5];   // [slot][side 1..4]: figure the piece in the slot shows on that board side
};

// Matched and mismatched shared sides of a board (board/edge_count.h).
struct EdgeCounts {
  int32_t matched = 0;     // shared sides whose two figures are equal
  int32_t mismatched = 0;  // shared sides whose figures differ
};

// The contents of one slot as the placement search holds it: its cell, the
// figures it shows on board sides 1..4, the piece in its cell (0 = none),
// that piece's slot entry and the scarce entries its placement appended
// (their slot is this one), and the stored slot before it. The slots of
// the working board are stored once, at the first save of a level that
// holds them, under the stamp that names them (RunData::placed); a level
// record names its last slot, and the slots below follow by `below`.
struct PlacedSlot {
  int32_t nz[4];         // figure on board sides 1..4 (Board::nz[s][1..4])
  uint32_t below;        // stamp of slot s - 1 under this one, 0 for slot 1
  int16_t x, y;          // the cell (Board::ixs, iys)
  int16_t piece;         // piece in the cell
  int16_t islot;         // slot entry of that piece
  int8_t nscarce;        // scarce entries of this slot (0..3)
  int8_t kscarce[3];     // their sides (TestData::kscl)
};
// Slots the store holds: more than the slots all level records and the
// working board can hold at once (258 * 257 + 257), so that a compaction of
// the store always leaves room for many saves.
inline constexpr int kStoredSlots = 3 * 32768;

// One saved search level (level 0 holds the set-up state of the test): the
// live working state as it was saved, restored by a backtrack to the level.
// Its slots are stored slots (RunData::placed): the record names the last
// one, each names the one below it; the cells and the scarce entries
// follow from the slots. The slot entries of the pieces off the board are
// kept only in a test whose set-up left a piece on the board outside its
// slot (TestData::wloose). Equal stamps at slot s mean equal slots 1..s, so
// a restore copies only the slots after the ones both sides share
// (search/pass_start.cpp).
struct LevelRecord {
  int32_t test;                 // test in which the record was last saved, 0 = never
  int32_t npl;                  // slots in use
  uint32_t top;                 // stamp of slot npl (0 when npl is 0)
  int32_t nscore;               // running score
  PieceSet taken;               // pieces taken off the class lists
  int32_t nscl, jscl;           // the scarce list: length and next entry
  int32_t islot[kRows + 1];     // slot of piece p (Board::islot), with wloose only
};

// Everything one move of the later phases changed, as it was before the
// move, enough to undo it exactly: the slots (s2 = 0 for a rotation), the
// pieces in their cells, those pieces' slot entries and the rows of the
// slots. The move fills it (phases/moves.h); the annealing keeps the one of
// its last move, the kick log (phases/kicks.h) one per move of the kick.
// While the cell words are packed (TestData::wpacked) the rows are kept as
// the packed words of the two cells (w1, w2) instead.
struct MoveUndo {
  int32_t s1, s2;
  int32_t p1, p2;
  int32_t i1, i2;
  int32_t row1[5], row2[5];  // sides 1..4
  uint32_t w1, w2;
};

// Index over the recorded test seeds (`lseed`): for each seed value the
// tests that started with it, in ascending order. A hash table of chains
// whose memory grows with the tests run: the first test with a seed value
// (its "head") stands in the chain of its bucket (`head`, `chain`) and
// keeps the last test with that value (`last`); the tests with one value
// are linked through `next`. Only buckets [0, nbuckets) are used, at most
// half of them filled; a full table doubles and relinks its heads, so a
// short run touches only a little of the tables.
struct SeedIndex {
  static constexpr uint32_t kMinBuckets = 1u << 10;
  static constexpr uint32_t kMaxBuckets = 1u << 22;  // power of two >= 2 * kMaxTests
  uint32_t nbuckets;               // buckets in use (a power of two), 0 before the first test
  int32_t nheads;                  // distinct seed values recorded
  int32_t head[kMaxBuckets];       // first head in the bucket's chain, 0 = none
  int32_t chain[kMaxTests + 1];    // for a head: the next head in its bucket, 0 = none
  int32_t last[kMaxTests + 1];     // for a head: the last test with its seed; 0 for other tests
  int32_t next[kMaxTests + 1];     // next test with the same seed, 0 = none
};

// Work done in a run by each kind of phase and the wall-clock seconds it
// took (Platform::wall_seconds); read by velquor bench, never printed.
struct PhaseTally {
  double work = 0;     // placement cycles, completed boards or moves
  double seconds = 0;
};
struct RunTally {
  PhaseTally placement;   // placement cycles
  PhaseTally completion;  // completed boards
  PhaseTally annealing;   // annealing moves
  PhaseTally kicks;       // kick moves
};

// What start-up reads and builds; nothing changes it afterwards.
struct Puzzle {
  Config cfg;  // the configuration items

  // piece tables and classes
  int32_t nzp[kRows + 1][5];  // [piece][side 1..4]: figure on that side of the piece as read
  int32_t nlab[kRows + 1];    // label of piece p (its number when the file has none)
  int32_t nread;              // pieces read
  int32_t maxfig;             // largest figure of any piece, at least 1
  int32_t nclass;             // classes in use: maxfig + 2 (0..nclass - 1)
  // The master class lists as sets of pieces (a class list is in ascending
  // order, so the set gives the order; the working lists leave out the
  // pieces on the board), and for the fit tests the pieces whose side k
  // (1..4) shows figure f: shows[k][f].
  PieceSet lbits[kClasses];
  PieceSet shows[5][kMaxFigure + 1];
  // For the fit tests of two entries: the pieces showing figure f on some
  // side k and figure g on the side d = 1 or 2 quarter turns clockwise from
  // it, pairs[d - 1][f][g] (search/fit_test.h).
  PieceSet pairs[2][kMaxFigure + 1][kMaxFigure + 1];
  bool figures_in_range;  // every side of every piece read is a figure 0..kMaxFigure

  // hints and order list
  int32_t nhint;                                    // hints given by the hint file
  int32_t ihp[kMaxHints + 1];                       // piece of hint h
  int32_t ihx[kMaxHints + 1], ihy[kMaxHints + 1];   // its cell
  int32_t ihr[kMaxHints + 1];                       // its rotation
  int32_t norder;                                   // steps of the order list (the last search level)
  int32_t nordc[kMaxOrder + 1];                     // reference cells of step i
  int32_t ixord[kMaxOrder + 1][kMaxRefs + 1];       // [step][j]: column of reference cell j
  int32_t iyord[kMaxOrder + 1][kMaxRefs + 1];       // [step][j]: its row
  int32_t kord[kMaxOrder + 1][kMaxRefs + 1];        // [step][j]: its side facing the cell to fill

  // the fixed board: its pieces sit in slots 1..nfixed of the working
  // board, which the tests never overwrite
  int32_t nbfix[kMaxSide + 1][kMaxSide + 1];  // piece fixed in cell [ix][iy], 0 = none
  int32_t nfixed;                             // fixed pieces (hints and a corner of nch 1..4)
};

// What lasts the whole run, carried from one test to the next.
struct RunData {
  int32_t ntest;                // number of the current test (0 before the first)
  int32_t iseed;                // state of the random generator
  int32_t lseed[kMaxTests + 1]; // seed at the start of test t
  SeedIndex seeds;              // index over lseed, to find a repeated seed at once
  float cpu0;                   // CPU seconds at start-up
  int32_t maxedg;               // best matched count of the later phases in the run ("Max edges attained")
  RunTally tally;               // work and time of each kind of phase (velquor bench)
  // Best board of the test (nbbest, islbest, ixsbest, iysbest, nzbest and
  // nplb = best.npl). Written by the placement passes and the later phases;
  // a test whose placement adds nothing works on the one kept from before.
  Board best;
  LevelRecord lvsave[kMaxOrder + 1];  // saved search levels 0..257, stamped with their test
  // The stored slots of the level records and the working board:
  // placed[1..nstamp] in use (stamp = index). A full store is compacted
  // (search/pass_start.cpp): the slots still held are renumbered in order
  // and the records of earlier tests, never restored, are emptied.
  PlacedSlot placed[kStoredSlots];
  uint32_t nstamp;
};

// What the procedures of one test hand to each other. The working values of
// a single procedure are its own (locals, or its working struct: PassWork
// in search/pass.cpp, KickWork in phases/kicks.h).
struct TestData {
  Board work;          // the working board (nboard, npl, islot, ixs, iys, nz)
  // Working class lists: the master lists without the pieces taken off
  // them (those on the working board), in order; see board/board.h.
  PieceSet wtaken;
  // Slots 1..wvalid of the working board are stored (RunData::placed) under
  // the stamps wstamp[1..wvalid], each stored on top of the one before it
  // (PlacedSlot::below): set by the level records at the start of
  // each placement phase and at every save and restore; the placement
  // search fills and empties slots only above it (see LevelRecord).
  int32_t wvalid;
  // The test's set-up left a piece on the board outside the slot its entry
  // names, or one still on the class lists: the level records then save
  // and restore the slot entries of all pieces (search/pass_start.cpp).
  bool wloose;
  // The packed words of the cells (wcell) are those of the working board:
  // set by a later phase whose board allows them, kept by the moves.
  bool wpacked;
  uint32_t wstamp[kRows + 1];

  // scarce list: empty neighbours found scarce, filled before the order list
  int32_t nscl;                  // entries
  int32_t jscl;                  // next entry to use
  int32_t iscl[kScarceCap + 1];  // slot of the piece next to the scarce cell
  int32_t kscl[kScarceCap + 1];  // its side facing the scarce cell

  // placement search of the test
  int32_t nbest;            // best running score of the test
  float xmbest;             // cycle count when nbest was reached
  int32_t nlbest;           // best matched count of the later phases in this test
  PlacementEnd iend;        // why the placement phase ended
  double movlim;            // move limit of the current later phase (set-up: maxmoves)
  int32_t nscore;           // running score: matched shared sides of the working board
  double moves;             // cycle counter of the placement phase, move counter of a later phase
  int32_t npr;              // search level: the order step being filled
  // Result of the last step of the search: set by the pass (and by the
  // pass start before each step), read by the next cycle of the pass start
  // to save the level or to backtrack.
  PassResult iok;
  int32_t nback[kRows + 1]; // levels the next failure of level n jumps back
  int64_t nfail[kRows + 1]; // failures of level n in this test (64 bits: compared with ncou, which may be the largest integer)
  // Last rotation given to a piece: set by every placement, read as the
  // rotation to keep when a corner or border piece has no border side to
  // orient by (the test set-up's random corner, the completion).
  int32_t irot;
  // Candidates for the cell being filled, lcand(1..ncand): built by the
  // placement pass, and built again into the same list by the completion
  // for each corner and border cell.
  int32_t lcand[kRows + 1];
  int32_t ncand;            // candidates in lcand

  // later phases
  int32_t lmov[kRows + 1];   // pieces added by the completion, in order; the annealing moves only these
  int32_t nmov;              // pieces in lmov
  // Mismatched sides of the last board count: set where a board is counted
  // (board report, completion, new best board, final list), read by the
  // callers that decide on it (solved, phase end).
  int32_t nbad;
  int32_t ntotal;            // shared sides of the full board: 2 nx ny - nx - ny
  float pworse;              // probability of keeping a worse move or kick, falling to 0

  // moves given up at the partner-draw bound since the last move carried
  // out, in the current later phase; 100 in a row end the phase
  int32_t ngiveup;
  // Packed word of cell [x][y] of the working board while wpacked: the
  // figures its piece shows on sides 1..4, side k in byte k - 1 (pack_row
  // of the row it reads); the cells around the board stay 0. See
  // phases/moves.h.
  uint32_t wcell[kMaxSide + 2][kMaxSide + 2];
  // Bytes of the sides that face a cell of the board, by column (sides 2
  // and 4; sides 1 and 3 all set) and by row (sides 1 and 3).
  uint32_t wcolmask[kMaxSide + 2], wrowmask[kMaxSide + 2];
};

struct State : Puzzle, RunData, TestData {};

// A zeroed state record on the heap (it is several tens of megabytes; the
// pages are zeroed lazily by the system, so a new record is cheap).
struct StateDeleter {
  void operator()(State* s) const;
};
using StatePtr = std::unique_ptr<State, StateDeleter>;
StatePtr make_state();

}  // namespace vq
