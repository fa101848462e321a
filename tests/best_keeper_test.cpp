// The best-board file kept across runs: the fingerprint of a puzzle, a
// better board of an earlier run kept, a file of another puzzle refused or,
// with force, replaced, a file that cannot be read refused, and write
// failures reported once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/best_keeper.h"
#include "run/system_platform.h"
#include "support/fake_platform.h"

namespace vq {
namespace {

using testing::FakePlatform;

// A 2 x 2 puzzle whose pieces, in this order and unturned, fill the board
// row by row with all 4 shared sides matched.
BoardPuzzle two_by_two() {
  BoardPuzzle pz;
  pz.nx = pz.ny = 2;
  pz.sides = {{0, 1, 2, 0}, {0, 0, 3, 1}, {2, 4, 0, 0}, {3, 0, 0, 4}};
  return pz;
}

BoardFile board(std::vector<BoardCell> cells, int nx = 2, int ny = 2) {
  BoardFile b;
  b.nx = nx;
  b.ny = ny;
  b.cells = std::move(cells);
  return b;
}

const BoardFile kSolved = board({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
// Pieces 3 and 4 turned a quarter: only the side between pieces 1 and 2 matches.
const BoardFile kOneSide = board({{1, 0}, {2, 0}, {3, 1}, {4, 1}});
// Pieces 2 and 3 turned a quarter: no side matches.
const BoardFile kNoSide = board({{1, 0}, {2, 1}, {3, 1}, {4, 0}});

std::string file_of(BoardFile b, const std::string& fingerprint) {
  const BoardPuzzle pz = two_by_two();
  b.fingerprint = fingerprint;
  return format_board_file(b, board_matched_sides(pz, b), pz.shared_sides());
}

TEST(BestKeeper, FingerprintIgnoresOrderAndTurnsOfThePieces) {
  const BoardPuzzle pz = two_by_two();
  BoardPuzzle other = pz;
  std::swap(other.sides[0], other.sides[3]);
  other.sides[1] = {3, 1, 0, 0};  // piece 2 listed a quarter turn on
  EXPECT_EQ(puzzle_fingerprint(other), puzzle_fingerprint(pz));
  EXPECT_EQ(puzzle_fingerprint(pz).size(), 16u);
  BoardPuzzle changed = pz;
  changed.sides[3][1] = 5;
  EXPECT_NE(puzzle_fingerprint(changed), puzzle_fingerprint(pz));
  BoardPuzzle mirrored = pz;  // a piece turned over is another piece
  mirrored.sides[0] = {0, 0, 2, 1};
  EXPECT_NE(puzzle_fingerprint(mirrored), puzzle_fingerprint(pz));
  BoardPuzzle wide = pz;
  wide.nx = 4;
  wide.ny = 1;
  EXPECT_NE(puzzle_fingerprint(wide), puzzle_fingerprint(pz));
}

TEST(BestKeeper, MatchedSidesOfBoards) {
  const BoardPuzzle pz = two_by_two();
  EXPECT_EQ(board_matched_sides(pz, kSolved), 4);
  EXPECT_EQ(board_matched_sides(pz, kOneSide), 1);
  EXPECT_EQ(board_matched_sides(pz, kNoSide), 0);
  // Turning piece 1 a half turn loses both of its sides; an empty cell or a
  // piece the puzzle does not have matches nothing.
  EXPECT_EQ(board_matched_sides(pz, board({{1, 2}, {2, 0}, {3, 0}, {4, 0}})), 2);
  EXPECT_EQ(board_matched_sides(pz, board({{0, 0}, {2, 0}, {3, 0}, {4, 0}})), 2);
  EXPECT_EQ(board_matched_sides(pz, board({{9, 0}, {2, 0}, {3, 0}, {4, 0}})), 2);
}

TEST(BestKeeper, EarlierBetterBoardIsKeptAndReplacedOnlyByABetterOne) {
  const BoardPuzzle pz = two_by_two();
  const std::string fp = puzzle_fingerprint(pz);
  // With and without the fingerprint (a file of an older version).
  for (const std::string& with : {fp, std::string()}) {
    FakePlatform pf;
    pf.files["best.txt"] = file_of(kOneSide, with);
    BestKeeper k(pf, "best.txt", false);
    ASSERT_EQ(k.open(pz), "");
    EXPECT_EQ(k.note(),
              "best.txt holds a board of this puzzle with 1 / 4 matched sides from an earlier run; only a better "
              "board replaces it");
    EXPECT_EQ(k.best(), 1);
    EXPECT_TRUE(k.kept_earlier());
    EXPECT_EQ(k.offer(kNoSide, 0), BestKeeper::Offer::kNotBetter);
    EXPECT_EQ(k.offer(kOneSide, 1), BestKeeper::Offer::kNotBetter);
    EXPECT_EQ(pf.replacements["best.txt"], 0);
    BoardFile better = kSolved;
    better.comments = {"seed 7"};
    EXPECT_EQ(k.offer(better, 4), BestKeeper::Offer::kWritten);
    EXPECT_FALSE(k.kept_earlier());
    EXPECT_EQ(pf.written["best.txt"],
              "# velquor board\n# size 2 x 2\n# score 4 / 4\n# puzzle " + fp + "\n# seed 7\n2 2\n1/0 2/0\n3/0 4/0\n");
  }
}

TEST(BestKeeper, NoFileMeansTheFirstBoardIsWritten) {
  FakePlatform pf;
  BestKeeper k(pf, "best.txt", false);
  ASSERT_EQ(k.open(two_by_two()), "");
  EXPECT_EQ(k.note(), "");
  EXPECT_EQ(k.best(), -1);
  EXPECT_EQ(k.offer(kNoSide, 0), BestKeeper::Offer::kWritten);
  EXPECT_EQ(k.offer(kNoSide, 0), BestKeeper::Offer::kNotBetter);
  EXPECT_EQ(k.offer(kOneSide, 1), BestKeeper::Offer::kWritten);
  EXPECT_EQ(pf.replacements["best.txt"], 2);
}

TEST(BestKeeper, FileOfAnotherPuzzleIsRefusedUnlessForced) {
  const BoardPuzzle pz = two_by_two();
  BoardPuzzle other = pz;
  other.sides[3][1] = 5;
  BoardFile three = board(std::vector<BoardCell>(9, BoardCell{}), 3, 3);
  BoardFile twice = kSolved;
  twice.at(2, 2).piece = 1;
  BoardFile unknown = kSolved;
  unknown.at(2, 2).piece = 5;
  std::string claims = file_of(kOneSide, "");  // says 1 / 4, its cells with these pieces match 0
  claims.replace(claims.find("1/0 2/0"), 7, "1/0 2/1");
  struct Case {
    std::string text, reason;
  };
  const Case cases[] = {
      {"", "best.txt is not a board file (its first line is not \"# velquor board\")"},
      {"some notes\n", "best.txt is not a board file (its first line is not \"# velquor board\")"},
      {"# velquor board\n2 2\n1/0 2/0\n", "best.txt is not a board file (line 4: the board has 1 rows, expected 2)"},
      {file_of(three, ""), "best.txt holds a board of another puzzle (a 3 x 3 board, the puzzle is 2 x 2)"},
      {file_of(kSolved, puzzle_fingerprint(other)),
       "best.txt holds a board of another puzzle (puzzle " + puzzle_fingerprint(other) + ", the pieces here give " +
           puzzle_fingerprint(pz) + ")"},
      {file_of(twice, ""), "best.txt holds a board of another puzzle (piece 1 on two cells)"},
      {file_of(unknown, ""), "best.txt holds a board of another puzzle (piece 5, the piece file has 4)"},
      {claims, "best.txt holds a board of another puzzle (its header says 1 / 4, its cells match 0 sides with these "
               "pieces)"},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    pf.files["best.txt"] = c.text;
    BestKeeper refused(pf, "best.txt", false);
    EXPECT_EQ(refused.open(pz), c.reason + "; --force-best replaces it");
    BestKeeper forced(pf, "best.txt", true);
    ASSERT_EQ(forced.open(pz), "") << c.reason;
    EXPECT_EQ(forced.note(), c.reason + "; replaced by the first board of this run (--force-best)");
    EXPECT_EQ(forced.offer(kNoSide, 0), BestKeeper::Offer::kWritten);
  }
}

// A file that exists but cannot be read may hold a better board: it is
// refused with the system's reason, also with force, and left alone.
TEST(BestKeeper, FileThatCannotBeReadIsRefusedAlsoWhenForced) {
  for (const int err : {EACCES, EIO}) {
    for (const bool force : {false, true}) {
      FakePlatform pf;
      pf.unreadable["runs/best.txt"] = err;
      BestKeeper k(pf, "runs/best.txt", force);
      EXPECT_EQ(k.open(two_by_two()), "cannot read the best board best.txt in runs: " +
                                          std::string(err == EACCES ? "Permission denied" : "Input/output error"));
      EXPECT_TRUE(pf.written.empty());
    }
  }
}

// The same on the real file system, with entries that exist but cannot be
// read also by root: a symbolic link that loops, a named pipe (not waited
// on), a directory (refused as unwritable); and, for other users, a file
// without read permission. None of them is touched.
TEST(BestKeeper, UnreadableEntriesOfTheFileSystemAreRefusedAndKept) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vq_unreadable_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string d = dir.string();
  fs::create_symlink("loop", dir / "loop");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_directory(dir / "sub");
  const std::string kept = file_of(kSolved, "");
  std::ofstream(dir / "locked") << kept;
  fs::permissions(dir / "locked", fs::perms::none);
  struct Case {
    std::string name, error;
    bool as_root;  // refused also when the test runs as root
  };
  const Case cases[] = {
      {"loop", "cannot read the best board loop in " + d + ": Too many levels of symbolic links", true},
      {"pipe", "cannot read the best board pipe in " + d + ": Invalid argument", true},
      {"sub", "cannot write the best board sub in " + d + ": Is a directory", true},
      {"locked", "cannot read the best board locked in " + d + ": Permission denied", false},
  };
  for (const Case& c : cases) {
    if (!c.as_root && geteuid() == 0) continue;
    for (const bool force : {false, true}) {
      SystemPlatform pf;
      BestKeeper k(pf, (dir / c.name).string(), force);
      EXPECT_EQ(k.open(two_by_two()), c.error);
    }
  }
  EXPECT_TRUE(fs::is_symlink(dir / "loop"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_directory(dir / "sub"));
  fs::permissions(dir / "locked", fs::perms::owner_read);
  std::ifstream in(dir / "locked");
  std::stringstream held;
  held << in.rdbuf();
  EXPECT_EQ(held.str(), kept);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left.size(), 4u);  // no temporary file left behind
  fs::remove_all(dir);
}

TEST(BestKeeper, WriteFaultsAreReportedAtTheStartAndOnceLater) {
  FakePlatform pf;
  pf.unwritable["ro/best.txt"] = EROFS;
  for (bool force : {false, true}) {
    BestKeeper k(pf, "ro/best.txt", force);
    EXPECT_EQ(k.open(two_by_two()), "cannot write the best board best.txt in ro: Read-only file system");
  }
  // A write that fails after a good start: every later offer fails too,
  // without another write.
  BestKeeper k(pf, "best.txt", false);
  ASSERT_EQ(k.open(two_by_two()), "");
  EXPECT_EQ(k.offer(kNoSide, 0), BestKeeper::Offer::kWritten);
  pf.unwritable["best.txt"] = ENOSPC;
  EXPECT_EQ(k.offer(kOneSide, 1), BestKeeper::Offer::kFailed);
  EXPECT_TRUE(k.failed());
  EXPECT_EQ(k.error(), "cannot write the best board best.txt in the current directory: No space left on device");
  pf.unwritable.clear();
  EXPECT_EQ(k.offer(kSolved, 4), BestKeeper::Offer::kFailed);
  EXPECT_EQ(pf.replacements["best.txt"], 1);
  EXPECT_EQ(k.best(), 0);
}

}  // namespace
}  // namespace vq
