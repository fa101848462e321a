// velquor check: the verdict on reviewed listings, on tampered ones, on
// board files, and the errors for input it cannot use.
#include "tools/check.h"

#include <gtest/gtest.h>

#include "cli/run_options.h"
#include "report/board_file.h"
#include "support/puzzle_files.h"
#include "support/tool_files.h"
#include "tools/board_input.h"
#include "tools/final_list.h"
#include "tools/puzzle_data.h"
#include "tools/view.h"

namespace vq {
namespace {

using testing::edit_file;
using testing::FakePlatform;
using testing::load_run;
using tools::CheckOptions;
using tools::run_check;

int check_dir(FakePlatform& pf, const std::string& dir) {
  CheckOptions opt;
  opt.dir = dir;
  return run_check(pf, opt);
}

TEST(Check, SolvedListing) {
  FakePlatform pf;
  load_run(pf, "direct_solved", "run");
  EXPECT_EQ(check_dir(pf, "run"), 0) << pf.console << pf.errors;
  EXPECT_EQ(pf.console,
            "run/kerbolta.imp: final list 1 of 1 (line 244), test 1, 4 x 4 board, 16 of 16 cells filled\n"
            "score 24 / 24 (matched / all shared sides, with the best rotations found)\n"
            "solved: every piece used once, every shared side matches, every border side shows 0\n");
  EXPECT_EQ(pf.errors, "");
}

TEST(Check, SolvedWithHintInTheCurrentDirectory) {
  FakePlatform pf;
  load_run(pf, "placement_later", "x");
  for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "kerbolta.imp"})
    pf.files[f] = pf.files[std::string("x/") + f];
  EXPECT_EQ(run_check(pf, CheckOptions{}), 0) << pf.console << pf.errors;
  EXPECT_NE(pf.console.find("kerbolta.imp: final list 2 of 2"), std::string::npos) << pf.console;
}

// By default the best final list (by the listing's count), with --last the
// last one, which after the later tests is often worse.
TEST(Check, UnsolvedListingGivesTheScoreOfItsBestRotations) {
  FakePlatform pf;
  load_run(pf, "kicks_next", "run");
  EXPECT_EQ(check_dir(pf, "run"), 1);
  EXPECT_EQ(pf.console,
            "run/kerbolta.imp: final list 8 of 9 (line 510), 4 x 4 board, 16 of 16 cells filled\n"
            "(the best of 9 final lists in run/kerbolta.imp by the listing's own count of matched sides)\n"
            "score 20 / 24 (matched / all shared sides, with the best rotations found)\n"
            "the listing counts 19 / 24\n"
            "not solved:\n"
            "  4 shared sides do not match: (3, 1)-(3, 2), (1, 2)-(2, 2), (2, 3)-(2, 4), (3, 3)-(4, 3)\n");
  pf.console.clear();
  CheckOptions last;
  last.input = "run/kerbolta.imp";
  last.last = true;
  EXPECT_EQ(run_check(pf, last), 1);
  EXPECT_EQ(pf.console,
            "run/kerbolta.imp: final list 9 of 9 (line 574), 4 x 4 board, 16 of 16 cells filled\n"
            "(the last final list of run/kerbolta.imp)\n"
            "score 16 / 24 (matched / all shared sides, with the best rotations found)\n"
            "not solved:\n"
            "  8 shared sides do not match: (1, 1)-(2, 1), (1, 2)-(1, 3), (3, 2)-(4, 2), (4, 2)-(4, 3), "
            "(1, 3)-(2, 3), (2, 3)-(2, 4), (3, 3)-(3, 4), (1, 4)-(2, 4)\n");
}

// The directory of a run with three jobs: every kerbolta-K.imp is read and
// the best final list of them all is checked, named with its file; a
// listing of any name is read alone; --last needs one listing.
TEST(Check, DirectoryOfARunWithJobs) {
  FakePlatform run;
  testing::load_puzzle(run, "kicks_next");
  run.now = LocalTime{2026, 12, 18, 10, 20, 30};
  run.cpu_step = 0.25;
  cli::RunOptions o;
  o.jobs = 3;
  o.seed = 74461;
  o.quiet = true;
  ASSERT_EQ(cli::run_solver(o, run, nullptr), 0) << run.errors;
  FakePlatform pf;
  for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt"}) pf.files[f] = run.files[f];
  // The best count of matched sides of all final lists, its first listing,
  // and the number of lists, by a plain scan of the texts.
  int best = -1, lists = 0;
  std::string best_file;
  for (int k = 1; k <= 3; ++k) {
    const std::string name = "kerbolta-" + std::to_string(k) + ".imp";
    const std::string& text = run.written[name];
    pf.files[name] = text;
    for (size_t at = text.find("FINAL LIST OF POSITIONS"); at != std::string::npos;
         at = text.find("FINAL LIST OF POSITIONS", at + 1))
      ++lists;
    for (size_t at = text.find("   Shared edges :"); at != std::string::npos; at = text.find("   Shared edges :", at + 1)) {
      const int v = std::stoi(text.substr(at + 17, 12));
      if (v > best) {
        best = v;
        best_file = name;
      }
    }
  }
  ASSERT_GT(lists, 3);
  EXPECT_EQ(check_dir(pf, ""), 1);
  const std::string head = pf.console.substr(0, pf.console.find('\n'));
  EXPECT_EQ(head.rfind(best_file + ": final list ", 0), 0u) << pf.console;
  EXPECT_NE(pf.console.find("\n(the best of " + std::to_string(lists) +
                            " final lists in kerbolta-1.imp, kerbolta-2.imp and kerbolta-3.imp by the listings' own "
                            "count of matched sides)\n"),
            std::string::npos)
      << pf.console;
  // The list chosen holds the best count.
  const tools::LoadedBoard chosen = tools::load_board(pf, "", std::nullopt);
  EXPECT_EQ(chosen.final_list.shared, best);
  EXPECT_EQ(chosen.source, best_file);

  // One listing of any name, here job 2's alone.
  pf.console.clear();
  CheckOptions one;
  one.input = "kerbolta-2.imp";
  EXPECT_EQ(run_check(pf, one), 1);
  EXPECT_EQ(pf.console.rfind("kerbolta-2.imp: final list ", 0), 0u) << pf.console;
  EXPECT_NE(pf.console.find(" in kerbolta-2.imp by the listing's own count"), std::string::npos) << pf.console;

  pf.console.clear();
  CheckOptions last;
  last.last = true;
  EXPECT_EQ(run_check(pf, last), 1);
  EXPECT_EQ(pf.errors,
            "velquor check: the current directory holds 3 listings (kerbolta-1.imp, kerbolta-2.imp and "
            "kerbolta-3.imp): --last reads one, name it\n");
  EXPECT_EQ(pf.console, "");

  // view draws the same final list, beside the listings.
  pf.errors.clear();
  tools::ViewOptions view;
  EXPECT_EQ(tools::run_view(pf, view), 0) << pf.errors;
  EXPECT_TRUE(pf.written.count("board.svg"));
  EXPECT_NE(pf.console.find("\nfrom " + head.substr(0, head.find(", 4 x 4")) + " (the best of "), std::string::npos)
      << pf.console;
}

// Edits of the solved final list of direct_solved (labels 101..116): each
// must turn the verdict and name what is wrong.
TEST(Check, TamperedFinalLists) {
  const std::string row1 = "   1   103 107 110 104\n";
  struct Case {
    const char* name;
    std::string from, to;
    std::vector<std::string> expected;  // lines of the verdict, in order
  } cases[] = {
      {"duplicate label", row1, "   1   103 107 107 104\n",
       {"  label 107 is used 2 times: in cells (2, 1), (3, 1)", "  labels not on the board: 110"}},
      {"unknown label", row1, "   1   103 107 999 104\n",
       {"  run/kerbolta.imp: line 256: label 999 in cell (3, 1) is not in run/qzpieces.txt",
        "  labels not on the board: 110"}},
      {"empty cell", row1, "   1   103 107   0 104\n", {"  1 cell is empty: (3, 1)", "  labels not on the board: 110"}},
      {"two pieces swapped", row1, "   1   107 103 110 104\n", {"the listing counts 24 / 24", "  3 shared sides do not match: (1, 1)-(2, 1), (1, 1)-(1, 2), (2, 1)-(2, 2)",
        "  1 border side does not show 0: (1, 1) left"}},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    load_run(pf, "direct_solved", "run");
    edit_file(pf, "run/kerbolta.imp", c.from, c.to);
    EXPECT_EQ(check_dir(pf, "run"), 1) << c.name;
    EXPECT_NE(pf.console.find("\nnot solved:\n"), std::string::npos) << c.name << "\n" << pf.console;
    size_t at = 0;
    for (const std::string& line : c.expected) {
      at = pf.console.find(line, at);
      EXPECT_NE(at, std::string::npos) << c.name << ": no \"" << line << "\" in\n" << pf.console;
    }
  }
}

TEST(Check, HintPieceOutOfItsCell) {
  FakePlatform pf;
  load_run(pf, "placement_later", "run");
  pf.files["run/qzhints.txt"] = "1\n9 3 3 1\n";
  EXPECT_EQ(check_dir(pf, "run"), 1);
  EXPECT_NE(pf.console.find("  run/qzhints.txt: line 2: piece 9 (label 9) is not in cell (3, 3)\n"), std::string::npos)
      << pf.console;
}

TEST(Check, BoardFiles) {
  FakePlatform pf;
  load_run(pf, "direct_solved", "run");
  // The solved board with the rotations found for the listing.
  tools::LoadedBoard b = tools::load_board(pf, "run/kerbolta.imp", std::nullopt);
  BoardFile bf;
  bf.nx = b.nx;
  bf.ny = b.ny;
  for (size_t i = 0; i < b.piece.size(); ++i) bf.cells.push_back({b.piece[i], b.rotation[i]});
  pf.files["run/best.txt"] = format_board_file(bf, 24, 24);
  CheckOptions opt;
  opt.board_file = "run/best.txt";
  EXPECT_EQ(run_check(pf, opt), 0) << pf.console << pf.errors;
  EXPECT_NE(pf.console.find("score 24 / 24 (matched / all shared sides, with the rotations of the file)"),
            std::string::npos)
      << pf.console;

  // A board file is checked with its own rotations: the inner piece 3 3 5 5
  // turned once more shows 3 3 5 5 again on top and bottom, the wrong
  // figures left and right.
  bf.at(2, 2).rotation = (bf.at(2, 2).rotation + 1) % 4;
  pf.files["elsewhere/best.txt"] = format_board_file(bf, 24, 24);
  pf.console.clear();
  opt.board_file = "elsewhere/best.txt";
  opt.dir = "run";
  EXPECT_EQ(run_check(pf, opt), 1);
  EXPECT_NE(pf.console.find("score 22 / 24"), std::string::npos) << pf.console;
  EXPECT_NE(pf.console.find("  2 shared sides do not match: (1, 2)-(2, 2), (2, 2)-(3, 2)\n"),
            std::string::npos)
      << pf.console;
}

// Input that cannot be checked: exit 1, a message naming file and line on
// standard error, nothing on the console.
TEST(Check, BadInputNamesFileAndLine) {
  struct Case {
    const char* name;
    std::string file, from, to;
    const char* error;
  } cases[] = {
      {"missing listing", "run/kerbolta.imp", "", "", "no listing in run (kerbolta.imp or kerbolta-K.imp)"},
      {"no final list", "run/kerbolta.imp", "FINAL LIST OF POSITIONS", "FINAL LIST",
       "run/kerbolta.imp: no final list of positions (no test has reached its final result)"},
      {"one row less (wrong size)", "run/kerbolta.imp", "   4   102 109 108 101\n", "",
       "run/kerbolta.imp: line 256: the final list is a 4 x 3 board, run/config-velquor.txt says 4 x 4"},
      {"row of another width", "run/kerbolta.imp", "   2   112 116 115 106\n", "   2   112 116 115 106 117\n",
       "run/kerbolta.imp: line 257: row 2 of the final list has 5 cells, row 1 has 4"},
      {"label too wide", "run/kerbolta.imp", "   1   103 107 110 104\n", "   1   103 107**** 104\n",
       "run/kerbolta.imp: line 256: column 3: the label is too wide for its 4 columns"},
      {"row number out of order", "run/kerbolta.imp", "   3   105 114", "   4   105 114",
       "run/kerbolta.imp: line 258: row 3 of the final list cannot be read"},
      {"listing cut off in the table", "run/kerbolta.imp", "   Shared edges :          24\n   Bad edges    :           0\n\n\n\n\n     CONGRATULATION !", "",
       "run/kerbolta.imp: line 259: the final list is incomplete (no \"Shared edges\" and \"Bad edges\" lines after its table)"},
      {"label twice in the piece file", "run/qzpieces.txt", "108 2 0 2 5", "101 2 0 2 5",
       "run/qzpieces.txt: line 8: label 101 already names piece 1 (line 1)"},
  };
  for (const Case& c : cases) {
    FakePlatform pf;
    load_run(pf, "direct_solved", "run");
    if (c.from.empty())
      pf.files.erase(c.file);
    else
      edit_file(pf, c.file, c.from, c.to);
    EXPECT_EQ(check_dir(pf, "run"), 1) << c.name;
    EXPECT_EQ(pf.errors, std::string("velquor check: ") + c.error + "\n") << c.name;
    EXPECT_EQ(pf.console, "") << c.name;
  }
}

}  // namespace
}  // namespace vq
