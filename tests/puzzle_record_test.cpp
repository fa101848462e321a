// The one reader of the puzzle files, seen from every command that reads
// them: a bad file gets the same message from the solver, `exact`, `check`
// and `view`, and a hint that a board cannot show is the same warning in
// each subcommand. The puzzle is tests/data/direct_solved (4 x 4, labels
// 101..116 first on each piece line), its reviewed listing as kerbolta.imp.
#include <gtest/gtest.h>

#include <string>

#include "cli/exact_command.h"
#include "input/puzzle_record.h"
#include "run/driver.h"
#include "support/fake_platform.h"
#include "support/puzzle_files.h"
#include "support/tool_files.h"
#include "tools/check.h"
#include "tools/view.h"

namespace vq {
namespace {

using testing::FakePlatform;

void load(FakePlatform& pf) {
  for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "order.txt"})
    pf.files[f] = testing::read_data(std::string("direct_solved/") + f);
  pf.files["kerbolta.imp"] = testing::read_data("direct_solved/expected_listing.txt");
}

struct Command {
  const char* prefix;  // of its messages on standard error
  int (*run)(FakePlatform&);
};

const Command kCommands[] = {
    {"velquor: ", [](FakePlatform& pf) { return run_program(pf); }},
    {"velquor exact: ", [](FakePlatform& pf) { return cli::exact_main(pf, {}); }},
    {"velquor check: ", [](FakePlatform& pf) { return tools::run_check(pf, tools::CheckOptions{}); }},
    {"velquor view: ", [](FakePlatform& pf) { return tools::run_view(pf, tools::ViewOptions{}); }},
};

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST(PuzzleFiles, BadFileGetsTheSameMessageFromEveryCommand) {
  struct Case {
    const char* file;
    const char* from;  // replaced by `to` in the file ("": the whole file); nullptr: the file is removed
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"config-velquor.txt", nullptr, nullptr, "config-velquor.txt: cannot open the file"},
      {"qzpieces.txt", nullptr, nullptr, "qzpieces.txt: cannot open the file"},
      {"config-velquor.txt", "", "'t'\n2 1 2\n4\n", "config-velquor.txt: end of file before ny"},
      {"config-velquor.txt", "4 4    nx ny", "4 y    nx ny", "config-velquor.txt: line 3: cannot read ny"},
      {"config-velquor.txt", "2 1 2    ipuz", "x 1 2    ipuz", "config-velquor.txt: line 2: cannot read ipuz"},
      {"config-velquor.txt", "4 4    nx ny", "17 4    nx ny",
       "config-velquor.txt: line 3: board size 17 x 4 is larger than 16 x 16"},
      {"config-velquor.txt", "4 4    nx ny", "4 1    nx ny",
       "config-velquor.txt: line 3: board size 4 x 1 is too small (nx and ny must be at least 2)"},
      {"qzpieces.txt", "116 3 3 5 5\n", "", "qzpieces.txt: 15 pieces read, the 4 x 4 board needs 16"},
      {"qzpieces.txt", "108 2 0 2 5", "108 2 0 2 x",
       "qzpieces.txt: line 8: cannot read a figure, where the piece list ends; 7 pieces read, the 4 x 4 board needs 16"},
      {"qzpieces.txt", "108 2 0 2 5", "p108 2 0 2 5",
       "qzpieces.txt: line 8: cannot read a label, where the piece list ends; 7 pieces read, the 4 x 4 board needs 16"},
      {"qzpieces.txt", "116 3 3 5 5\n", "116 3 3 5 5\n117 1 1 1 1\n",
       "qzpieces.txt: line 17: 17 pieces read, the 4 x 4 board needs 16"},
      {"qzpieces.txt", "108 2 0 2 5", "108 2 0 30 5", "qzpieces.txt: line 8: piece 8 side 3: figure 30 is outside 0..29"},
      {"qzpieces.txt", "108 2 0 2 5", "108 -2 0 2 5", "qzpieces.txt: line 8: piece 8 side 1: figure -2 is outside 0..29"},
      {"qzhints.txt", "0", "", "qzhints.txt: end of file before the number of hints"},
      {"qzhints.txt", "0", "12", "qzhints.txt: line 1: 12 hints announced, at most 11 are allowed"},
      {"qzhints.txt", "0", "1\n17 2 2 0", "qzhints.txt: line 2: hint 1: piece 17 is outside 1..16"},
      {"qzhints.txt", "0", "1\n\n5 17 2 0", "qzhints.txt: line 3: hint 1: cell (17, 2) is outside 1..16"},
      {"qzhints.txt", "0", "1\n5 2 b 0", "qzhints.txt: line 2: cannot read a hint row"},
      {"qzhints.txt", "0", "2\n5 2 2 0\n", "qzhints.txt: end of file before a hint piece"},
  };
  for (const Case& c : cases) {
    for (const Command& cmd : kCommands) {
      SCOPED_TRACE(std::string(cmd.prefix) + c.message);
      FakePlatform pf;
      load(pf);
      if (c.from && !*c.from)
        pf.files[c.file] = c.to;
      else if (c.from)
        testing::edit_file(pf, c.file, c.from, c.to);
      else
        pf.files.erase(c.file);
      EXPECT_EQ(cmd.run(pf), 1);
      EXPECT_EQ(first_line(pf.errors), cmd.prefix + std::string(c.message));
    }
  }
}

// What the solver takes but a board cannot show: each subcommand says so in
// one warning line and goes on without that hint (here: check and view find
// the listing's solution, exact solves the puzzle).
TEST(PuzzleFiles, HintABoardCannotShowIsOneWarningInEverySubcommand) {
  struct Case {
    const char* hints;
    const char* warning;
  };
  const Case cases[] = {
      {"1\n5 10 10 0\n", "qzhints.txt: line 2: hint 1: cell (10, 10) is not on the 4 x 4 board; the hint is ignored"},
      {"1\n5 2 1 7\n", "qzhints.txt: line 2: hint 1: rotation 7 is outside 0..3; the hint is ignored"},
  };
  for (const Case& c : cases) {
    for (const Command& cmd : kCommands) {
      if (cmd.prefix == kCommands[0].prefix) continue;  // the solver uses both as they are
      SCOPED_TRACE(std::string(cmd.prefix) + c.warning);
      FakePlatform pf;
      load(pf);
      pf.files["qzhints.txt"] = c.hints;
      EXPECT_EQ(cmd.run(pf), 0);
      EXPECT_EQ(pf.errors, cmd.prefix + std::string("warning: ") + c.warning + "\n");
    }
  }
}

// The record is 0-based: pieces, sides, cells; labels and lines as read.
TEST(PuzzleFiles, RecordIsZeroBased) {
  const PuzzleRecord r = puzzle_record_of("'t'\n2 0 0\n2 2\n", "7 0 0 1 2\n8 2 0 0 1\n\n9 1 2 0 0\n10 0 1 2 0\n",
                                          std::string("2\n3 2 1 1\n4 1 2 3\n"), "puz");
  EXPECT_EQ(r.nx, 2);
  EXPECT_EQ(r.ipuz, 2);
  ASSERT_EQ(r.pieces.size(), 4u);
  EXPECT_EQ(r.pieces[2].label, 9);
  EXPECT_EQ(r.pieces[2].line, 4);
  EXPECT_EQ(r.pieces[1].side, (std::array<int, 4>{2, 0, 0, 1}));
  ASSERT_EQ(r.hints.size(), 2u);
  EXPECT_EQ(r.hints[0].piece, 2);
  EXPECT_EQ(r.hints[0].col, 1);
  EXPECT_EQ(r.hints[0].row, 0);
  EXPECT_EQ(r.hints[1].rot, 3);
  EXPECT_EQ(r.hints[1].line, 3);
  EXPECT_EQ(r.piece_of_label(10), 3);
  EXPECT_EQ(r.piece_of_label(11), -1);
  EXPECT_THROW(puzzle_record_of("'t'\n2 0 0\n2 2\n", "", std::nullopt, "puz"), InputError);
}

}  // namespace
}  // namespace vq
