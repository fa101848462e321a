// The program-wide state record: configuration, puzzle tables, boards, class
// lists, search and later-phase state. One instance per solver; every
// operation works on it by reference. Tables are indexed from 1 (row 0 is
// unused padding); class lists from 0, element 0 holding the count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vq {

inline constexpr int kMaxSide = 16;      // board columns and rows
inline constexpr int kRows = 257;        // rows of every piece, slot or level table
inline constexpr int kClasses = 31;      // piece classes 0..30 (figures 0..29 + corners)
inline constexpr int kMaxFigure = 29;    // largest figure the class lists can hold
inline constexpr int kMaxHints = 11;
inline constexpr int kMaxOrder = 257;    // order steps
inline constexpr int kMaxRefs = 4;       // reference cells per order step
inline constexpr int kScarceCap = 768;   // 3 entries per placement, 256 placements
inline constexpr int kMaxTests = 2000000;
inline constexpr int kStoredPieces = 256;  // rows the piece reader stores

// Configuration as read from the configuration file.
struct Config {
  std::string title;  // always 80 characters
  int32_t ipuz = 0, ncalc = 0, ntol = 0;
  int32_t nx = 0, ny = 0;
  float cpumax = 0;   // hours while echoed, CPU seconds afterwards
  double maxmoves = 0;
  int32_t iverb = 0;
  float pperm = 0, damp = 0;
  int32_t nch = 0, nscar = 0;
  int32_t nlev2 = 0;
  float xlev2 = 0;
  int32_t nlev3 = 0;
  float xlev3 = 0;
  int32_t limref = 0;
  int32_t ncou = 0, nbi = 0;
  // derived from nx, ny
  int32_t npuz = 0, nx1 = 0, ny1 = 0, nbord = 0, nbord4 = 0;

  // Sets the board size and the sizes derived from it.
  void set_size(int32_t columns, int32_t rows) {
    nx = columns;
    ny = rows;
    npuz = nx * ny;
    nx1 = nx - 1;
    ny1 = ny - 1;
    nbord = 2 * nx + 2 * ny - 4;
    nbord4 = nbord - 4;
  }
};

// A board record: cell contents, placement slots and their rotated sides.
// Used for the working board, the best board and copies of them.
struct Board {
  int32_t nboard[kMaxSide + 1][kMaxSide + 1];  // [ix][iy], 0 = empty
  int32_t npl;
  int32_t islot[kRows + 1];
  int32_t ixs[kRows + 1];
  int32_t iys[kRows + 1];
  int32_t nz[kRows + 1][5];  // [slot][side 1..4]
};

// Class lists: element 0 holds the count, 1..count the members.
using ClassLists = int32_t[kClasses][kRows + 1];

// One saved search level (level 0 holds the set-up state of the test).
struct LevelRecord {
  int32_t test;  // test in which the record was last saved, 0 = never
  int32_t npl;
  int32_t nscore;
  int32_t islot[kRows + 1];
  int32_t ixs[kRows + 1];
  int32_t iys[kRows + 1];
  int32_t nz[kRows + 1][5];
  ClassLists lwork;
  int32_t nboard[kMaxSide + 1][kMaxSide + 1];
  int32_t nscl, jscl;
  int32_t iscl[kScarceCap + 1];
  int32_t kscl[kScarceCap + 1];
};

// Record of one removal of a piece from the working class lists, enough to
// put it back exactly where it was.
struct ClassRemoval {
  int32_t n;               // number of classes the piece was taken out of
  int32_t cls[kClasses];   // those classes, in ascending order
  int32_t pos[kClasses];   // the position it held in each
};

// Index over the recorded test seeds: for each seed value the tests that
// started with it, in ascending order, as a chain through `next`.
struct SeedIndex {
  static constexpr uint32_t kBuckets = 1u << 22;  // power of two > kMaxTests
  int32_t key[kBuckets];    // seed value of the bucket (valid when first != 0)
  int32_t first[kBuckets];  // first test with that seed, 0 = empty bucket
  int32_t last[kBuckets];   // last test with that seed
  int32_t next[kMaxTests + 1];  // next test with the same seed, 0 = none
};

struct State {
  Config cfg;

  // run control
  int32_t ntest;
  int32_t iseed;
  int32_t lseed[kMaxTests + 1];
  SeedIndex seeds;
  float cpu0;
  int32_t icont;
  int32_t maxedg;

  // piece tables
  int32_t nzp[kRows + 1][5];
  int32_t nlab[kRows + 1];
  int32_t nread;
  int32_t maxfig;
  int32_t nclass;
  ClassLists lclass;
  // for each piece, the classes of lclass that hold it (count in [p][0])
  int32_t pclass[kRows + 1][kClasses + 1];

  // hints and order list
  int32_t nhint;
  int32_t ihp[kMaxHints + 1], ihx[kMaxHints + 1], ihy[kMaxHints + 1], ihr[kMaxHints + 1];
  int32_t norder;
  int32_t nordc[kMaxOrder + 1];
  int32_t ixord[kMaxOrder + 1][kMaxRefs + 1];
  int32_t iyord[kMaxOrder + 1][kMaxRefs + 1];
  int32_t kord[kMaxOrder + 1][kMaxRefs + 1];

  // boards
  Board work;   // nboard, npl, islot, ixs, iys, nz
  Board best;   // nbbest, nplb, islbest, ixsbest, iysbest, nzbest
  int32_t nbfix[kMaxSide + 1][kMaxSide + 1];
  int32_t nfixed;

  // working class lists
  ClassLists lwork;

  // the cell being filled
  int32_t ix, iy, kcell, ncon;
  int32_t nfi[5], ned[5], nop[5];
  int32_t nempty;
  int32_t ixe[4], iye[4], ise[4];

  // scarce list
  int32_t nscl, jscl;
  int32_t iscl[kScarceCap + 1];
  int32_t kscl[kScarceCap + 1];

  // placement search
  int32_t nbest;
  float xmbest;
  int32_t nlbest;
  int32_t iend;
  int32_t lscar[5];
  int32_t ldead[5];
  double movlim;
  int32_t nscore;
  double moves;
  int32_t npr;
  int32_t iok;
  int32_t nback[kRows + 1];
  int64_t nfail[kRows + 1];  // 64 bits: compared with ncou, which may be the largest integer
  int32_t irot;
  int32_t lcand[kRows + 1];
  int32_t ncand;
  int32_t lrej[kRows + 1];
  int32_t nrej;
  int32_t ncur;
  int32_t kedge;
  int64_t nbrec;  // best boards recorded by the placement passes in the run
  LevelRecord lvsave[kMaxOrder + 1];  // levels 0..257

  // later phases
  int32_t lfree[kRows + 1];
  int32_t nfree;
  int32_t lmov[kRows + 1];
  int32_t nmov;
  int32_t nbad;
  int32_t ntotal;
  float pworse;
  int32_t imove;
  int32_t nslotm;
  float frem;
  int32_t nkmax;
  int32_t nkick;
  int32_t nscore0;
  int32_t ndelta;
  int32_t kpick1[kRows + 1];
  int32_t kpick2[kRows + 1];
  Board kick;   // kick copy of the working board

  // final result
  int32_t lfinal[kMaxSide + 1][kMaxSide + 1];
  int32_t nwell;
};

// A zeroed state record on the heap (it is several tens of megabytes; the
// pages are zeroed lazily by the system, so a new record is cheap).
struct StateDeleter {
  void operator()(State* s) const;
};
using StatePtr = std::unique_ptr<State, StateDeleter>;
StatePtr make_state();

}  // namespace vq
