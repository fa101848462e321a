// Annealing and kick phases on hand-built boards.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "base/random.h"
#include "phases/annealing.h"
#include "phases/kicks.h"
#include "phases/moves.h"
#include "support/solved_board.h"
#include "support/state_fixture.h"

namespace vq {
namespace {

using testing::board_text;
using testing::count_edges;
using testing::make_solved;
using testing::seed_after;

struct PhaseTest : testing::StateFixture {
  Board& b = st.work;
  int slot(int x, int y) { return b.islot[b.nboard[x][y]]; }
  // score the working board as the completion leaves it
  void score() {
    int32_t m, bad;
    count_edges(st, b, m, bad);
    st.nscore = m;
    st.nbad = bad;
    st.ntotal = m + bad;
  }
  // a solved 4x4 board whose inner piece at (3,2) is turned by one
  void one_wrong_piece() {
    make_solved(st, 4, 4);
    turn_row(b.nz[slot(3, 2)], b.nz[slot(3, 2)], 1);
    score();
  }
};

TEST_F(PhaseTest, AnnealingSinglePieceSwapEndsTheTest) {
  one_wrong_piece();
  st.nmov = 1;
  st.lmov[1] = b.nboard[3][2];
  st.cfg.pperm = 1.0f;
  st.ntest = 3;
  st.iseed = 1000;
  EXPECT_EQ(annealing_phase(st, out), PhaseEnd::kAbandoned);
  const std::string line = " infinite loop 1-1...           3           2           3           2";
  EXPECT_EQ(pf.listing(), "\n" + line + "\n\n");
  EXPECT_EQ(pf.console, line + "\n");
  // first piece, kind of move, then 1001 counted partner draws
  EXPECT_EQ(st.iseed, seed_after(1000, 2 + 1001));
}

TEST_F(PhaseTest, AnnealingSinglePieceRotationTurnsItRight) {
  one_wrong_piece();
  st.nmov = 1;
  st.lmov[1] = b.nboard[3][2];
  st.cfg.pperm = 0.0f;
  st.cfg.iverb = 0;
  st.ntest = 2;
  st.iseed = 1000;
  EXPECT_EQ(annealing_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.nlbest, 24);
  EXPECT_EQ(st.maxedg, 24);
  EXPECT_EQ(st.nscore, 24);
  EXPECT_EQ(st.moves, 200000.0);
  EXPECT_EQ(board_text(st, st.best), board_text(st, b));
  EXPECT_EQ(st.best.npl, 16);
  // only the phase-end line; then every move ends at its first piece
  EXPECT_EQ(pf.listing(), "   edges,...  24     2  \n");
  // 3 draws for the first move, then one per move up to the limit
  EXPECT_EQ(st.iseed, seed_after(1000, 3 + 199998));
}

TEST_F(PhaseTest, AnnealingWithNothingAddedEndsAtOnce) {
  one_wrong_piece();
  st.nmov = 0;
  st.iseed = 42;
  st.cfg.iverb = 1;
  std::string snap = board_text(st, b);
  EXPECT_EQ(annealing_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.iseed, 42);
  EXPECT_EQ(board_text(st, b), snap);
  EXPECT_EQ(pf.listing().substr(0, 25), "   edges,...   0     0  \n");
  EXPECT_NE(pf.listing().find("  Total number of placed pieces :          16"), std::string::npos);
}

TEST_F(PhaseTest, AnnealingKeepsScoreAndBestBoardConsistent) {
  make_solved(st, 6, 6, 3, 4);
  st.iseed = 2024;
  // four added inner pieces, swapped around and turned
  const int cells[4][2] = {{2, 2}, {3, 2}, {4, 3}, {5, 5}};
  st.nmov = 4;
  for (int i = 0; i < 4; ++i) st.lmov[i + 1] = b.nboard[cells[i][0]][cells[i][1]];
  MoveUndo u;
  inner_swap(st, slot(2, 2), slot(4, 3), u);
  for (int i = 0; i < 4; ++i) {
    int s = slot(cells[i][0], cells[i][1]);
    turn_row(b.nz[s], b.nz[s], 1 + i % 3);
  }
  score();
  st.cfg.pperm = 0.5f;
  st.cfg.damp = 0.5f;
  st.cfg.iverb = 2;
  st.ntest = 1;
  ASSERT_EQ(annealing_phase(st, out), PhaseEnd::kDone);
  int32_t m, bad;
  count_edges(st, b, m, bad);
  EXPECT_EQ(st.nscore, m);
  count_edges(st, st.best, m, bad);
  EXPECT_EQ(m, st.nlbest);
  EXPECT_GE(st.maxedg, st.nlbest);
  // with iverb 2 every new best board is reported, each better than the
  // one before
  std::istringstream con(pf.console);
  std::string line;
  int last = -1, lines = 0;
  while (std::getline(con, line)) {
    if (line.rfind(" edges,pieces,etc...", 0) != 0) continue;
    int score = std::stoi(line.substr(20, 4));
    EXPECT_GT(score, last) << line;
    last = score;
    ++lines;
  }
  EXPECT_GT(lines, 1);
  EXPECT_EQ(last, st.nlbest);
}

// damp 0: no move that adds mismatched sides stays, so the score only
// climbs and the phase ends on its best board.
TEST_F(PhaseTest, AnnealingWithoutDampingOnlyClimbs) {
  make_solved(st, 5, 5, 21, 3);
  st.iseed = 99;
  st.nmov = 0;
  for (int s = 1; s <= b.npl; ++s) {
    st.lmov[++st.nmov] = b.nboard[b.ixs[s]][b.iys[s]];
    if (cell_kind(st.cfg, b.ixs[s], b.iys[s]) == 0) turn_row(b.nz[s], b.nz[s], random_index(st, 4) - 1);
  }
  // swap two border pieces of the top row so that border swaps have work
  MoveUndo u;
  border_swap(st, slot(2, 1), slot(4, 1), u);
  score();
  int start = st.nscore;
  st.cfg.damp = 0.0f;
  st.cfg.pperm = 0.7f;
  st.nmov = 2;  // a short phase: 400000 moves over the first two pieces
  st.lmov[1] = b.nboard[2][2];
  st.lmov[2] = b.nboard[3][3];
  ASSERT_EQ(annealing_phase(st, out), PhaseEnd::kDone);
  EXPECT_GT(st.nlbest, start);
  EXPECT_EQ(st.nscore, st.nlbest);
  EXPECT_EQ(board_text(st, b), board_text(st, st.best));
}

// Inner swaps take inner-numbered partners only, border swaps partners in
// cells of the same class: pieces never change their kind of cell, even
// when many worse moves are accepted and the board never settles.
TEST_F(PhaseTest, AnnealingKeepsPiecesOnTheirKindOfCell) {
  make_solved(st, 5, 5, 5, 3);
  const int cells[6][2] = {{2, 2}, {3, 3}, {4, 2}, {2, 1}, {1, 3}, {5, 5}};
  st.nmov = 6;
  for (int i = 0; i < 6; ++i) {
    st.lmov[i + 1] = b.nboard[cells[i][0]][cells[i][1]];
    int s = slot(cells[i][0], cells[i][1]);
    if (cell_kind(st.cfg, cells[i][0], cells[i][1]) == 0) turn_row(b.nz[s], b.nz[s], 1 + i % 3);
  }
  MoveUndo u;
  border_swap(st, slot(2, 1), slot(1, 3), u);
  // a piece that is not moved, turned wrong: its neighbours keep moving
  turn_row(b.nz[slot(2, 3)], b.nz[slot(2, 3)], 2);
  score();
  st.cfg.pperm = 0.9f;
  st.cfg.damp = 1.0f;
  st.iseed = 5150;
  ASSERT_EQ(annealing_phase(st, out), PhaseEnd::kDone);
  for (const Board* bd : {&b, &st.best}) {
    for (int x = 1; x <= 5; ++x)
      for (int y = 1; y <= 5; ++y) {
        int p = bd->nboard[x][y];
        int kind = p <= 4 ? 2 : p <= st.cfg.nbord ? 1 : 0;
        EXPECT_EQ(kind, cell_kind(st.cfg, x, y)) << x << "," << y;
      }
  }
}

// ---- kicks ----

TEST_F(PhaseTest, KickPhaseEmptyLimitOrNoMovableSlotEndsAtOnce) {
  one_wrong_piece();
  st.cfg.ncalc = 1;
  st.cfg.maxmoves = 0.0;
  st.iseed = 9;
  EXPECT_EQ(kick_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.iseed, 9);
  st.cfg.maxmoves = -5.0;
  EXPECT_EQ(kick_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.iseed, 9);
  st.cfg.maxmoves = 1000.0;
  st.nfixed = 16;
  EXPECT_EQ(kick_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.iseed, 9);
  EXPECT_EQ(pf.listing(), "");
}

TEST_F(PhaseTest, KickSingleMovableInnerPieceSwapEndsTheTest) {
  one_wrong_piece();
  // the movable slot must be the last one: renumber the slots of (3,2) and
  // (4,4)
  int s = slot(3, 2), last = 16;
  int p32 = b.nboard[3][2], p44 = b.nboard[4][4];
  std::swap(b.islot[p32], b.islot[p44]);
  std::swap(b.ixs[s], b.ixs[last]);
  std::swap(b.iys[s], b.iys[last]);
  for (int k = 1; k <= 4; ++k) std::swap(b.nz[s][k], b.nz[last][k]);
  ASSERT_EQ(slot(3, 2), 16);
  st.nfixed = 15;
  st.cfg.ncalc = 1;
  st.cfg.maxmoves = 1.0e6;
  st.cfg.pperm = 1.0f;
  st.iseed = 31;
  EXPECT_EQ(kick_phase(st, out), PhaseEnd::kAbandoned);
  const std::string line = " infinite loop 1-2...           3           2           3           2";
  EXPECT_EQ(pf.listing(), "\n" + line + "\n\n");
  EXPECT_EQ(pf.console, line + "\n");
  // fixing it by rotation instead brings nscore to ntotal: accepted at once
  // without the acceptance draw, a new best board, the phase ends
  pf.written.clear();
  out.open_listing(pf.create_file("kerbolta.imp"));
  pf.console.clear();
  st.cfg.pperm = 0.0f;
  st.nlbest = 0;
  st.iseed = 31;
  EXPECT_EQ(kick_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.iseed, seed_after(31, 2));
  EXPECT_EQ(st.moves, 1.0);
  EXPECT_EQ(st.nlbest, 24);
  EXPECT_EQ(st.nbad, 0);
  EXPECT_EQ(pf.listing(), "");
}

// Undoing a kick puts back every move, also moves that touch the same
// slots again.
TEST_F(PhaseTest, KickUndoRestoresExactly) {
  make_solved(st, 5, 5, 9, 3);
  st.iseed = 555;
  for (int s = 1; s <= b.npl; ++s) turn_row(b.nz[s], b.nz[s], random_index(st, 4) - 1);
  KickWork w;
  start_kick(w);
  std::string snap = board_text(st, b);
  auto swap_inner = [&](int s1, int s2) { inner_swap(st, s1, s2, kick_log_entry(w)); };
  auto swap_border = [&](int s1, int s2) { border_swap(st, s1, s2, kick_log_entry(w)); };
  auto rotate = [&](int s1) { rotation(st, s1, kick_log_entry(w)); };
  swap_inner(slot(2, 2), slot(4, 3));
  swap_border(slot(1, 1), slot(5, 5));
  swap_border(slot(2, 1), slot(5, 3));
  rotate(slot(3, 3));
  swap_inner(slot(3, 3), slot(2, 2));
  rotate(slot(4, 3));
  swap_border(slot(5, 3), slot(1, 4));
  swap_inner(slot(2, 2), slot(4, 4));
  ASSERT_NE(board_text(st, b), snap);
  ASSERT_EQ(w.nklog, 8);
  undo_kick(st, w);
  EXPECT_EQ(board_text(st, b), snap);
  EXPECT_EQ(w.nklog, 0);
}

// ntol = 0: no kick that lowers nscore survives, whatever pworse; the score
// never falls below its start and always equals the matched count.
TEST_F(PhaseTest, KicksWithZeroToleranceNeverLoseScore) {
  for (int ncalc : {1, 4}) {
    make_solved(st, 5, 5, 13, 3);
    st.iseed = 8080 + ncalc;
    for (int s = 1; s <= b.npl; ++s) turn_row(b.nz[s], b.nz[s], random_index(st, 4) - 1);
    score();
    int start = st.nscore;
    st.nlbest = 0;
    st.cfg.ncalc = ncalc;
    st.cfg.ntol = 0;
    st.cfg.damp = 1.0f;
    st.cfg.pperm = 0.5f;
    st.cfg.maxmoves = 20000.0;
    ASSERT_EQ(kick_phase(st, out), PhaseEnd::kDone);
    EXPECT_GE(st.nscore, start);
    int32_t m, bad;
    count_edges(st, b, m, bad);
    EXPECT_EQ(st.nscore, m);
    EXPECT_GE(st.nlbest, start);
  }
}

// The judgement at the end of a kick, with the acceptance draw placed just
// at or above pworse.
TEST_F(PhaseTest, KickJudgement) {
  struct Case {
    int ndelta, ntol;
    int where;  // pworse relative to the draw: 0 equal, 1 just below it, 2 pworse 0
    bool kept;
  } cases[] = {
      {0, 0, 2, true},    {3, 0, 2, true},    // never worse: kept whatever the draw
      {-1, 0, 0, false},                      // ntol 0: any loss is undone
      {-2, 2, 0, true},   {-3, 2, 0, false},  // loss up to ntol with r <= pworse
      {-1, 5, 1, false},  {-1, 5, 2, false},  // r above pworse
      // the tolerance at its extremes, taken as it is: -ntol of the most
      // negative value is 2147483648, so no loss is within it
      {-1, INT32_MIN, 0, false},  {-1, INT32_MIN + 1, 0, false},  {-1, -1, 0, false},
      {0, INT32_MIN, 2, true},    {-12, INT32_MAX, 0, true},      {-12, INT32_MAX, 1, false},
  };
  for (const auto& c : cases) {
    make_solved(st, 4, 4);
    score();
    std::string start = board_text(st, b);
    KickWork w;
    start_kick(w);
    inner_swap(st, slot(2, 2), slot(3, 3), kick_log_entry(w));
    std::string moved = board_text(st, b);
    w.nscore0 = 20;
    st.nscore = 20 + c.ndelta;
    st.cfg.ntol = c.ntol;
    st.iseed = 123457;
    float r = static_cast<float>(static_cast<double>(seed_after(123457, 1)) * (1.0 / 2147483647.0));
    st.pworse = c.where == 0 ? r : c.where == 1 ? std::nextafter(r, 0.0f) : 0.0f;
    EXPECT_EQ(end_of_kick(st, w), c.kept) << c.ndelta << " " << c.ntol << " " << c.where;
    EXPECT_EQ(st.iseed, seed_after(123457, 1));
    EXPECT_EQ(st.nscore, c.kept ? 20 + c.ndelta : 20);
    EXPECT_EQ(board_text(st, b), c.kept ? moved : start);
  }
}

// A solved 4x4 board whose only movable piece, in slot 16, sits turned
// wrong in the border cell (2,1): every partner draw of its border swap
// hits its own slot (never counted).
void only_movable_piece_in_a_border_cell(PhaseTest& t) {
  State& st = t.st;
  Board& b = t.b;
  make_solved(st, 4, 4);
  // make (2,1) hold slot 16, then fix every other slot
  int s = t.slot(2, 1), last = 16;
  int pa = b.nboard[2][1], pb = b.nboard[b.ixs[last]][b.iys[last]];
  std::swap(b.islot[pa], b.islot[pb]);
  std::swap(b.ixs[s], b.ixs[last]);
  std::swap(b.iys[s], b.iys[last]);
  for (int k = 1; k <= 4; ++k) std::swap(b.nz[s][k], b.nz[last][k]);
  ASSERT_EQ(t.slot(2, 1), 16);
  turn_row(b.nz[16], b.nz[16], 2);
  t.score();
  st.nfixed = 15;
}

// A move that finds no partner within the bound on partner draws is given
// up and the kick starts a new move.
TEST_F(PhaseTest, KickEndlessBorderPartnerSearchIsBounded) {
  only_movable_piece_in_a_border_cell(*this);
  st.cfg.ncalc = 1;
  st.cfg.maxmoves = 3.0;
  st.iseed = 31;
  std::string snap = board_text(st, b);
  EXPECT_EQ(kick_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(board_text(st, b), snap);
  // two move attempts of 1 + 100000 draws each; the third move ends the phase
  EXPECT_EQ(st.iseed, seed_after(31, 2 * 100001));
  EXPECT_EQ(st.moves, 3.0);
}

// No phase spins: when every move is given up at the bound on partner
// draws, the 100th such move in a row ends the phase as its move limit
// would (annealing: its closing line, then the kicks; kicks: the final
// result), instead of 200000 moves of 100000 draws each.
TEST_F(PhaseTest, PhasesEndAfterAHundredMovesGivenUpInARow) {
  only_movable_piece_in_a_border_cell(*this);
  const std::string snap = board_text(st, b);
  st.cfg.ncalc = 0;
  st.cfg.iverb = 0;
  st.nmov = 1;
  st.lmov[1] = b.nboard[2][1];
  st.ntest = 4;
  st.iseed = 31;
  EXPECT_EQ(annealing_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.moves, 100.0);
  // per move: the first piece, then 100000 partner draws
  EXPECT_EQ(st.iseed, seed_after(31, 100 * 100001));
  EXPECT_EQ(pf.listing(), "   edges,...   0     4  \n");
  EXPECT_EQ(pf.console, "   edges,...   0     4  \n");
  EXPECT_EQ(kick_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.movlim, 200000.0);
  EXPECT_EQ(st.moves, 100.0);
  EXPECT_EQ(st.iseed, seed_after(31, 2 * 100 * 100001));
  EXPECT_EQ(board_text(st, b), snap);
}

// Kick lengths for ncalc >= 2: INT(r * nkmax * frem) + 1, at most nkmax.
// With maxmoves 1 the phase ends at the first move of the first kick
// (frem = 1), after its length is drawn.
TEST_F(PhaseTest, KickLengthIsCappedAtTheLargestKick) {
  struct Case {
    int32_t seed;  // the next draw is r
    int ncalc, nkick;
  } cases[] = {
      {739806647, 2, 2},  // r = 1.0: INT(2) + 1 = 3, capped to 2
      {739806647, 5, 5},
      {1, 5, 1},          // r = 7.8e-6
      // the largest ncalc: r * ncalc is 2^31 in single precision, which is
      // cut to ncalc before it becomes an integer
      {739806647, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    one_wrong_piece();
    st.cfg.ncalc = c.ncalc;
    st.cfg.maxmoves = 1.0;
    st.iseed = c.seed;
    KickWork w;
    kick_phase(st, out, &w);
    EXPECT_EQ(st.iseed, seed_after(c.seed, 1));
    EXPECT_EQ(w.nkick, c.nkick) << c.seed << " " << c.ncalc;
  }
}

// A full board without mismatch: every draw ends at its first piece and the
// phase uses up its limit with one draw per move.
TEST_F(PhaseTest, KicksOnASolvedBoardUseUpTheLimit) {
  make_solved(st, 4, 4);
  score();
  st.cfg.ncalc = 1;
  st.cfg.maxmoves = 500.0;
  st.iseed = 3;
  std::string snap = board_text(st, b);
  EXPECT_EQ(kick_phase(st, out), PhaseEnd::kDone);
  EXPECT_EQ(st.moves, 500.0);
  EXPECT_EQ(st.nlbest, 0);
  EXPECT_EQ(board_text(st, b), snap);
  EXPECT_EQ(st.iseed, seed_after(3, 499));
}

TEST_F(PhaseTest, KickLimitsFollowTheCalculationType) {
  make_solved(st, 4, 4);
  score();
  st.nfixed = 2;
  st.cfg.maxmoves = 10.0;
  st.cfg.ncalc = 0;  // annealing path: nslotm * 200000 moves
  st.iseed = 1;
  // a solved board: the whole limit is spent on first pieces
  KickWork w;
  kick_phase(st, out, &w);
  EXPECT_EQ(w.nslotm, 14);
  EXPECT_EQ(st.movlim, 14 * 200000.0);
  EXPECT_EQ(w.nkmax, 1);
  st.cfg.ncalc = 7;
  kick_phase(st, out, &w);
  EXPECT_EQ(st.movlim, 10.0);
  EXPECT_EQ(w.nkmax, 7);
}

}  // namespace
}  // namespace vq
