// Malformed and unusual input files, run through the whole program in
// memory. Each row edits the files of a small valid 4 x 4 puzzle (one hint,
// corner 1 at (1, 1), CPU budget 0, 500 moves per test, limref above npuz)
// and names the exit status with the message on standard error, or, where
// the input is legal, what the run must do; a legal run ends at the budget
// check of test 10. The stops for the board size and the piece count keep
// their own listing line and also name the file and the fault on standard
// error, with exit status 1.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "run/driver.h"
#include "run/system_platform.h"
#include "support/fake_platform.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

using testing::FakePlatform;

enum FileId { kCfg, kPcs, kHnt, kOrd };
const char* const kNames[4] = {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "order.txt"};
using Files = std::array<std::optional<std::string>, 4>;

Files base_files() {
  Files f;
  for (int i = 0; i < 4; ++i) f[i] = testing::read_data(std::string("bad_input/") + kNames[i]);
  return f;
}

struct RunResult {
  int status = -1;
  FakePlatform pf;
  StatePtr st = make_state();
  bool has_listing() const { return pf.written.count("kerbolta.imp") != 0; }
  const std::string& listing() { return pf.listing(); }
};

void run(RunResult& r, const Files& f) {
  for (int i = 0; i < 4; ++i)
    if (f[i]) r.pf.files[kNames[i]] = *f[i];
  r.pf.now = LocalTime{2026, 12, 18, 10, 11, 12};
  r.pf.cpu_step = 1.0;
  r.status = run_program(r.pf, *r.st);
}

// Line n (1-based) of a text replaced by `repl` (without its line end).
std::string with_line(const std::string& text, int n, const std::string& repl) {
  size_t b = 0;
  for (int i = 1; i < n; ++i) b = text.find('\n', b) + 1;
  size_t e = text.find('\n', b);
  return text.substr(0, b) + repl + (e == std::string::npos ? "" : text.substr(e));
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

// Deterministic bytes of every value, with line ends here and there.
std::string binary_blob() {
  std::string s;
  uint32_t x = 12345;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245u + 12345u;
    s.push_back(static_cast<char>(x >> 16));
  }
  return s;
}

// `count` hints, all legal: pieces 5, 6, ... at cells (2, 2), (3, 2), ...
std::string hints(int count) {
  std::string s = std::to_string(count) + "\n";
  for (int h = 0; h < count; ++h)
    s += std::to_string(5 + h) + " " + std::to_string(2 + h % 2) + " " + std::to_string(2 + h / 2 % 2) + " 0\n";
  return s;
}

// `steps` order steps, each with one reference cell (1, 1) and side 2: after
// the first placement every further step names an occupied cell.
std::string order_steps(int steps) {
  std::string s = std::to_string(steps) + "\n";
  for (int i = 1; i <= steps; ++i) s += std::to_string(i) + " 1\n1 1 2\n";
  return s;
}

// n x n board of pieces that show figure 1 inside and 0 towards the edge.
std::string square_pieces(int n) {
  std::string s;
  for (int i = 0; i < n * n; ++i) s += i < 4 ? "0 0 1 1\n" : i < 4 * n - 4 ? "0 1 1 1\n" : "1 1 1 1\n";
  return s;
}

const char* const kBudgetStop = "CPU time budget spent - STOP";

// A puzzle that cannot be solved as the files describe it: the corners show
// no two border sides, the pieces listed as border pieces show no border
// figure while the inner pieces do, and the order list names sides of
// corner cells that face away from the board. Every variant (lines 2, 6
// and 9 of the configuration: ipuz ncalc ntol, nch nscar, limref) must run
// its nine tests to their end and stop at the budget check of test 10.
void inconsistent_puzzle(Files& f, const char* line2, const char* line6, const char* line9) {
  f[kCfg] = with_line(with_line(with_line(*f[kCfg], 2, line2), 6, line6), 9, line9);
  f[kCfg] = with_line(*f[kCfg], 4, "0 2000 1");
  f[kPcs] =
      "1 2 3 4\n2 3 4 1\n1 1 2 2\n3 4 1 2\n"                                        // corners
      "1 2 3 4\n2 2 3 3\n4 4 1 1\n1 3 2 4\n1 2 1 2\n3 4 3 4\n2 2 2 2\n4 3 2 1\n"  // border
      "0 1 0 2\n0 0 3 4\n0 0 0 0\n1 0 2 0\n";                                        // inner
  f[kHnt] = "2\n13 2 2 0\n15 3 3 1\n";
  f[kOrd] =
      "6\n"
      "1 1\n1 1 2\n"         // right of (1, 1)
      "2 2\n1 1 1\n1 1 4\n"  // above and left of (1, 1)
      "3 1\n4 1 2\n"         // right of (4, 1)
      "4 2\n4 4 3\n4 4 2\n"  // below and right of (4, 4)
      "5 1\n1 4 4\n"         // left of (1, 4)
      "6 3\n2 1 3\n1 2 2\n9 9 1\n";
}

struct Row {
  const char* name;
  void (*edit)(Files&);
  int status;
  // status 1: part of the message on standard error (which also names the
  // file); status 0: a text the listing must hold (nullptr: the budget stop)
  const char* message;
  const char* file;  // the file the error message must name (status 1)
  void (*check)(RunResult&) = nullptr;  // further checks of a legal run
  const char* stop_line = nullptr;  // status 1: the listing's own last line, in place of the message
  std::string (*warnings)() = nullptr;  // status 0: what standard error must hold (nullptr: nothing)
};

// The warnings of the inconsistent puzzle: every piece but two inner ones
// is out of place, so ten lines name a piece each, then one the count of
// the others, then one the tool that sorts a piece list.
std::string inconsistent_warnings() {
  std::string w;
  for (int p = 1; p <= 4; ++p)
    w += "velquor: warning: qzpieces.txt: line " + std::to_string(p) + ": piece " + std::to_string(p) +
         " is a corner piece (pieces 1 to 4) but does not show the border figure 0 on exactly two adjacent sides\n";
  for (int p = 5; p <= 10; ++p)
    w += "velquor: warning: qzpieces.txt: line " + std::to_string(p) + ": piece " + std::to_string(p) +
         " is a border piece (pieces 5 to 12) but shows the border figure 0 on 0 sides instead of one\n";
  return w + "velquor: warning: qzpieces.txt: 6 more pieces whose border sides do not fit their place in the file\n"
             "velquor: warning: qzpieces.txt: \"velquor import LIST DIR\" sorts a piece list into corners, border and "
             "inner pieces\n";
}

const Row kRows[] = {
    // missing files: nothing is read, no listing is created
    {"missing configuration", [](Files& f) { f[kCfg].reset(); }, 1, "cannot open the file", "config-velquor.txt"},
    {"missing pieces", [](Files& f) { f[kPcs].reset(); }, 1, "cannot open the file", "qzpieces.txt"},
    {"missing hints", [](Files& f) { f[kHnt].reset(); }, 1, "cannot open the file", "qzhints.txt"},
    {"missing order", [](Files& f) { f[kOrd].reset(); }, 1, "cannot open the file", "order.txt"},
    // empty files
    {"empty configuration", [](Files& f) { f[kCfg] = ""; }, 1, "end of file before the title", "config-velquor.txt"},
    {"empty pieces", [](Files& f) { f[kPcs] = ""; }, 1, "0 pieces read, the 4 x 4 board needs 16", "qzpieces.txt",
     nullptr, " npuz different from nx*ny           0          16"},
    {"empty hints", [](Files& f) { f[kHnt] = ""; }, 1, "end of file before the number of hints", "qzhints.txt"},
    {"empty order", [](Files& f) { f[kOrd] = ""; }, 1, "end of file before the number of order steps", "order.txt"},
    // a last line cut short
    {"configuration without nbi", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 10, "3"); }, 1,
     "end of file before nbi", "config-velquor.txt"},
    {"last piece with three figures", [](Files& f) { f[kPcs] = with_line(*f[kPcs], 16, "5 3 4"); }, 1,
     "15 pieces read, the 4 x 4 board needs 16", "qzpieces.txt", nullptr,
     " npuz different from nx*ny          15          16"},
    {"hint without rotation", [](Files& f) { f[kHnt] = "1\n14 2 2\n"; }, 1, "end of file before a hint rotation",
     "qzhints.txt"},
    {"reference line without side", [](Files& f) { f[kOrd] = with_line(*f[kOrd], 40, "4 3"); }, 1,
     "end of file before a reference side", "order.txt"},
    {"no line end after the last line",
     [](Files& f) {
       for (auto& t : f) t->pop_back();
     },
     0, nullptr, nullptr,
     [](RunResult& r) {
       RunResult b;
       run(b, base_files());
       EXPECT_EQ(r.listing(), b.listing());
     }},
    // a letter where a number belongs
    {"letter for ny", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 3, "4 x"); }, 1, "line 3: cannot read ny",
     "config-velquor.txt"},
    {"letter in a piece", [](Files& f) { f[kPcs] = with_line(*f[kPcs], 5, "1 0 x 5"); }, 1,
     "4 pieces read, the 4 x 4 board needs 16", "qzpieces.txt", nullptr,
     " npuz different from nx*ny           4          16"},
    {"letter for a hint row", [](Files& f) { f[kHnt] = "1\n14 2 b 3\n"; }, 1, "line 2: cannot read a hint row",
     "qzhints.txt"},
    {"letter for a reference count", [](Files& f) { f[kOrd] = with_line(*f[kOrd], 2, "1 x"); }, 1,
     "line 2: cannot read the number of reference cells", "order.txt"},
    // 32-bit integers and single-precision reals
    {"nx of 2^31", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 3, "2147483648 4"); }, 1, "cannot read nx",
     "config-velquor.txt"},
    {"ncou of 2^31-1 and nbi of -2^31",
     [](Files& f) { f[kCfg] = with_line(*f[kCfg], 10, "2147483647 -2147483648"); }, 0,
     "  ncou" "                         " "  2147483647", nullptr},
    {"hint count of 2^31", [](Files& f) { f[kHnt] = "2147483648\n"; }, 1, "cannot read the number of hints",
     "qzhints.txt"},
    {"cpumax of 1e40", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 4, "1e40 500 1"); }, 1, "cannot read cpumax",
     "config-velquor.txt"},
    {"xlev2 of -1e40", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 7, "0 -1e40"); }, 1, "cannot read xlev2",
     "config-velquor.txt"},
    {"maxmoves of 1e400", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 4, "0 1e400 1"); }, 1,
     "cannot read maxmoves", "config-velquor.txt"},
    // negative counts read nothing
    {"hint count -1", [](Files& f) { f[kHnt] = "-1\n"; }, 0, nullptr, nullptr,
     [](RunResult& r) {
       EXPECT_EQ(r.st->nhint, 0);
       EXPECT_EQ(r.st->nfixed, 1);  // the corner only
     }},
    {"order count -3", [](Files& f) { f[kOrd] = "-3\n"; }, 0, nullptr, nullptr},
    {"reference count -2",
     [](Files& f) { f[kOrd] = "2\n1 -2\n2 1\n1 1 2\n"; }, 0, nullptr, nullptr,
     [](RunResult& r) {
       EXPECT_EQ(r.st->norder, 2);
       EXPECT_EQ(r.st->ixord[2][1], 1);  // step 2 followed step 1 directly
     }},
    // board sizes
    {"nx 0", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 3, "0 4"); }, 1, "board size 0 x 4 is too small",
     "config-velquor.txt"},
    {"ny 1", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 3, "4 1"); }, 1, "board size 4 x 1 is too small",
     "config-velquor.txt"},
    {"2 x 2 board",
     [](Files& f) {
       f[kCfg] = with_line(*f[kCfg], 3, "2 2");
       f[kPcs] = "1 0 0 2\n2 1 0 0\n0 0 2 1\n0 2 1 0\n";
       f[kHnt] = "0\n";
       f[kOrd] = "3\n1 1\n1 1 2\n2 1\n2 1 3\n3 1\n1 1 3\n";
     },
     0, nullptr, nullptr},
    {"16 x 16 board",
     [](Files& f) {
       f[kCfg] = with_line(*f[kCfg], 3, "16 16");
       f[kPcs] = square_pieces(16);
     },
     0, "  Size nx*ny" "                   " "          16          16", nullptr},
    {"ny 17", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 3, "4 17"); }, 1,
     "line 3: board size 4 x 17 is larger than 16 x 16", "config-velquor.txt",
     [](RunResult& r) { EXPECT_EQ(r.listing().find("Size nx*ny"), std::string::npos); },
     "   Too large size > 16           4          17"},
    // figures
    {"figure 30", [](Files& f) { f[kPcs] = with_line(*f[kPcs], 16, "5 3 30 3"); }, 1,
     "piece 16 side 3: figure 30 is outside 0..29", "qzpieces.txt"},
    {"figure -1", [](Files& f) { f[kPcs] = with_line(*f[kPcs], 2, "-1 0 0 1"); }, 1,
     "piece 2 side 1: figure -1 is outside 0..29", "qzpieces.txt"},
    {"figure 29", [](Files& f) { f[kPcs] = with_line(*f[kPcs], 16, "5 3 29 3"); }, 0,
     " Number of different figures + corners   30", nullptr},
    // hints
    {"12 hints", [](Files& f) { f[kHnt] = hints(12); }, 1, "12 hints announced, at most 11 are allowed",
     "qzhints.txt"},
    {"11 hints", [](Files& f) { f[kHnt] = hints(11); }, 0, " hint piece N\xB0   12", nullptr,
     [](RunResult& r) { EXPECT_EQ(r.st->nfixed, 12); }},
    {"hint piece 0", [](Files& f) { f[kHnt] = "1\n0 2 2 3\n"; }, 1, "hint 1: piece 0 is outside 1..16",
     "qzhints.txt"},
    {"hint piece 17", [](Files& f) { f[kHnt] = "2\n14 2 2 3\n17 3 2 0\n"; }, 1,
     "hint 2: piece 17 is outside 1..16", "qzhints.txt"},
    {"hint cell (17, 2)", [](Files& f) { f[kHnt] = "1\n14 17 2 3\n"; }, 1,
     "hint 1: cell (17, 2) is outside 1..16", "qzhints.txt"},
    {"hint cell (10, 10) off the 4 x 4 board", [](Files& f) { f[kHnt] = "1\n14 10 10 0\n"; }, 0, nullptr, nullptr,
     [](RunResult& r) { EXPECT_EQ(r.st->nbfix[10][10], 14); }},
    {"corner piece as an inner hint, inner piece on the corner",
     [](Files& f) {
       f[kHnt] = "2\n2 2 2 0\n16 4 4 1\n";
     },
     0, nullptr, nullptr},
    {"hint rotation 7", [](Files& f) { f[kHnt] = "1\n14 2 2 7\n"; }, 0, nullptr, nullptr,
     [](RunResult& r) {
       // rotate_into_slot wrote nothing into the hint's slot
       for (int k = 1; k <= 4; ++k) EXPECT_EQ(r.st->work.nz[1][k], 0) << k;
       EXPECT_EQ(r.st->nbfix[2][2], 14);
     }},
    {"two hints on one cell", [](Files& f) { f[kHnt] = "2\n14 2 2 3\n13 2 2 0\n"; }, 0,
     " hint piece N\xB0    3", nullptr,
     [](RunResult& r) {
       EXPECT_EQ(r.st->nbfix[2][2], 13);  // the later hint
       EXPECT_EQ(r.st->nfixed, 3);
     }},
    {"hint on (1, 1) with nch 5",
     [](Files& f) {
       f[kHnt] = "1\n3 1 1 1\n";
       f[kCfg] = with_line(*f[kCfg], 6, "5 2");
     },
     0, nullptr, nullptr,
     [](RunResult& r) {
       EXPECT_EQ(r.st->nbfix[1][1], 3);
       EXPECT_EQ(r.st->nfixed, 1);  // nch 5 fixes nothing at start-up
       EXPECT_EQ(r.listing().find(" hint piece N\xB0    2"), std::string::npos);
     }},
    // order list
    {"order step with 5 reference cells",
     [](Files& f) { f[kOrd] = "1\n1 5\n1 1 2\n1 1 3\n1 1 2\n1 1 3\n1 1 2\n"; }, 1,
     "order.txt: line 2: order step 1: 5 reference cells, at most 4 are allowed", "order.txt"},
    {"reference cell (0, 3)", [](Files& f) { f[kOrd] = with_line(*f[kOrd], 3, "0 3 2"); }, 1,
     "order.txt: line 3: order step 1: reference cell (0, 3) is outside 1..16", "order.txt"},
    {"258 order steps", [](Files& f) { f[kOrd] = order_steps(258); }, 1,
     "order.txt: line 1: 258 order steps announced, at most 257 are allowed", "order.txt"},
    {"257 order steps on one cell", [](Files& f) { f[kOrd] = order_steps(257); }, 0, nullptr, nullptr,
     [](RunResult& r) { EXPECT_EQ(r.st->norder, 257); }},
    // line ends and odd bytes
    {"CRLF line ends",
     [](Files& f) {
       for (auto& t : f) t = replace_all(*t, "\n", "\r\n");
     },
     0, nullptr, nullptr,
     [](RunResult& r) {
       RunResult b;
       run(b, base_files());
       EXPECT_EQ(r.listing(), b.listing());
     }},
    {"binary configuration", [](Files& f) { f[kCfg] = binary_blob(); }, 1, "cannot read", "config-velquor.txt"},
    {"binary pieces", [](Files& f) { f[kPcs] = binary_blob(); }, 1, "0 pieces read", "qzpieces.txt", nullptr,
     " npuz different from nx*ny           0          16"},
    {"binary hints", [](Files& f) { f[kHnt] = binary_blob(); }, 1, "cannot read", "qzhints.txt"},
    {"binary order", [](Files& f) { f[kOrd] = binary_blob(); }, 1, "cannot read", "order.txt"},
    {"10 MB title", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 1, std::string(10 << 20, 'x')); }, 0,
     nullptr, nullptr,
     [](RunResult& r) {
       EXPECT_NE(r.listing().find("\n " + std::string(80, 'x') + "\n"), std::string::npos);
     }},
    {"10 MB comment and blank line",
     [](Files& f) {
       f[kCfg] = with_line(*f[kCfg], 3, "4 4 " + std::string(10 << 20, '#'));
       f[kPcs] = std::string(10 << 20, ' ') + "\n" + *f[kPcs];
     },
     0, nullptr, nullptr},
    {"10 MB number", [](Files& f) { f[kCfg] = with_line(*f[kCfg], 3, std::string(10 << 20, '7') + " 4"); }, 1,
     "line 3: cannot read nx", "config-velquor.txt"},
    // an inconsistent puzzle is warned about and runs to the budget stop on
    // every path
    {"inconsistent: placement search only", [](Files& f) { inconsistent_puzzle(f, "1 0 2", "1 2", "99"); }, 0,
     nullptr, nullptr, nullptr, nullptr, inconsistent_warnings},
    {"inconsistent: placement search, then the later phases",
     [](Files& f) { inconsistent_puzzle(f, "1 0 2", "1 2", "1"); }, 0, nullptr, nullptr, nullptr, nullptr, inconsistent_warnings},
    {"inconsistent: random corner", [](Files& f) { inconsistent_puzzle(f, "1 0 2", "5 2", "99"); }, 0, nullptr,
     nullptr, nullptr, nullptr, inconsistent_warnings},
    {"inconsistent: no corner fixed", [](Files& f) { inconsistent_puzzle(f, "1 0 2", "0 2", "1"); }, 0, nullptr,
     nullptr, nullptr, nullptr, inconsistent_warnings},
    {"inconsistent: later phases directly", [](Files& f) { inconsistent_puzzle(f, "1 1 2", "1 2", "99"); }, 0,
     nullptr, nullptr, nullptr, nullptr, inconsistent_warnings},
    {"inconsistent: later phases directly, kick length 2",
     [](Files& f) { inconsistent_puzzle(f, "1 2 0", "5 2", "99"); }, 0, nullptr, nullptr, nullptr, nullptr, inconsistent_warnings},
};

TEST(BadInput, Catalogue) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    Files f = base_files();
    row.edit(f);
    RunResult r;
    run(r, f);
    EXPECT_EQ(r.status, row.status);
    if (row.status == 1) {
      // one line on standard error that names the file and the fault
      const std::string& e = r.pf.errors;
      EXPECT_EQ(e.find('\n') + 1, e.size()) << e;
      EXPECT_EQ(e.rfind(std::string("velquor: ") + row.file + ": ", 0), 0u) << e;
      EXPECT_NE(e.find(row.message), std::string::npos) << e;
      if (row.stop_line) {
        const std::string& l = r.listing();
        const std::string want = std::string(row.stop_line) + "\n";
        EXPECT_GE(l.size(), want.size());
        EXPECT_EQ(l.substr(l.size() - want.size()), want);
      } else if (r.has_listing()) {
        // and the same fault on the listing, as its last line
        std::string msg = e.substr(9, e.size() - 10);
        const std::string& l = r.listing();
        EXPECT_GE(l.size(), msg.size() + 2);
        EXPECT_EQ(l.substr(l.size() - msg.size() - 2), " " + msg + "\n") << l.substr(l.size() > 300 ? l.size() - 300 : 0);
      } else {
        EXPECT_EQ(row.message, std::string("cannot open the file"));
      }
    } else {
      EXPECT_EQ(r.pf.errors, row.warnings ? row.warnings() : "");
      // Warnings go to standard error only.
      EXPECT_EQ(r.pf.console.find("warning"), std::string::npos);
      EXPECT_EQ(r.listing().find("warning"), std::string::npos);
      const char* want = row.message ? row.message : kBudgetStop;
      EXPECT_NE(r.listing().find(want), std::string::npos) << want;
      if (!row.message) {
        EXPECT_EQ(r.st->ntest, 10);
      }
    }
    if (row.check) row.check(r);
  }
}

// The listing name is taken by a directory: the real platform cannot create
// the listing, and the run ends with a message on standard error.
TEST(BadInput, ListingNameTakenByDirectory) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/velquor-bad-input-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir(tmpl);
  Files f = base_files();
  for (int i = 0; i < 4; ++i) std::ofstream(dir / kNames[i], std::ios::binary) << *f[i];
  fs::create_directory(dir / "kerbolta.imp");
  fs::path here = fs::current_path();
  fs::current_path(dir);
  int status;
  std::string err;
  {
    ::testing::internal::CaptureStderr();
    SystemPlatform pf;
    status = run_program(pf);
    err = ::testing::internal::GetCapturedStderr();
  }
  fs::current_path(here);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "velquor: cannot create the listing kerbolta.imp in the current directory: Is a directory\n");
  EXPECT_TRUE(fs::is_directory(dir / "kerbolta.imp"));
  fs::remove_all(dir);
}

// A listing that cannot be created or written: a message on standard error
// and exit status 1.
TEST(BadInput, ListingFailures) {
  {
    RunResult r;
    r.pf.fail_listing = true;
    run(r, base_files());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.pf.errors, "velquor: cannot create the listing kerbolta.imp in the current directory: Permission denied\n");
  }
  for (long after : {0L, 3L, 40L}) {
    RunResult r;
    r.pf.fail_after_lines = after;
    run(r, base_files());
    EXPECT_EQ(r.status, 1) << after;
    EXPECT_EQ(r.pf.errors,
              "velquor: cannot write the listing kerbolta.imp in the current directory: No space left on device\n")
        << after;
  }
}

}  // namespace
}  // namespace vq
