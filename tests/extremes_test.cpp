// Every integer item of the configuration at the extremes of its type, in
// whole runs of a small puzzle: each run ends by itself, and where the
// rules give the result it is the one the listing shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "run/driver.h"
#include "support/fake_platform.h"
#include "support/order3x3.h"

namespace vq {
namespace {

using testing::FakePlatform;

// The integer items, in file order.
enum Item { kIpuz, kNcalc, kNtol, kNx, kNy, kIverb, kNch, kNscar, kNlev2, kNlev3, kLimref, kNcou, kNbi, kItems };

const char* const kItemName[kItems] = {"ipuz",  "ncalc", "ntol",  "nx",     "ny",   "iverb", "nch",
                                       "nscar", "nlev2", "nlev3", "limref", "ncou", "nbi"};

// Label of the echo line that shows the item.
const char* const kEchoLabel[kItems] = {" Puzzle data and calc. type",
                                        " Puzzle data and calc. type",
                                        " Tolerance on error",
                                        " Size nx*ny",
                                        " Size nx*ny",
                                        " Verbosity",
                                        " nch (piece at 1,1)",
                                        " nscar",
                                        " level2 parameter",
                                        " level3 parameter",
                                        " limref",
                                        " ncou",
                                        " nbi"};

// A 3 x 3 puzzle without a solution: the centre piece shows figure 5, which
// no other piece shows, so no test ends the run and every run that starts
// its tests stops at the budget check of test 10. Corner piece 1 is given
// by a hint at (1, 1); the order list walks from there row by row.
const char* const kPieces = "0 0 2 1\n0 0 2 1\n0 2 2 0\n1 2 0 0\n1 0 1 3\n2 0 2 4\n2 3 2 0\n0 1 3 2\n4 3 3 5\n";
const char* const kHints = "1\n1 1 1 3\n";
const char* const kOrder = testing::kOrder3x3;

// The same pieces with a label in front of each, for ipuz other than 1;
// the labels are extremes too, only the final list shows them.
const char* const kLabelledPieces =
    "-2147483648 0 0 2 1\n2147483647 0 0 2 1\n-1 0 2 2 0\n0 1 2 0 0\n-2147483647 1 0 1 3\n"
    "7 2 0 2 4\n8 2 3 2 0\n9 0 1 3 2\n10 4 3 3 5\n";

struct Settings {
  std::array<int64_t, kItems> v{1, 0, 2, 3, 3, 1, 0, 2, 0, 0, 99, 3, 2};
  const char* cpumax = "0";
  const char* maxmoves = "200";
  const char* pperm = "0.5";
  const char* damp = "0.1";
  Settings& set(Item i, int64_t value) {
    v[i] = value;
    return *this;
  }
};

std::string config_text(const Settings& s) {
  auto n = [&](Item i) { return std::to_string(s.v[i]); };
  return "'integer extremes'\n" + n(kIpuz) + " " + n(kNcalc) + " " + n(kNtol) + "    ipuz ncalc ntol\n" + n(kNx) + " " +
         n(kNy) + "    nx ny\n" + s.cpumax + " " + s.maxmoves + " " + n(kIverb) + "    cpumax maxmoves iverb\n" +
         std::string(s.pperm) + " " + s.damp + "    pperm damp\n" + n(kNch) + " " + n(kNscar) + "    nch nscar\n" +
         n(kNlev2) + " 0.0    nlev2 xlev2\n" + n(kNlev3) + " 0.0    nlev3 xlev3\n" + n(kLimref) + "    limref\n" +
         n(kNcou) + " " + n(kNbi) + "    ncou nbi\n";
}

struct Outcome {
  int status = -1;
  std::string listing, console, errors;
  int console_reads = 0;
};

// A budget of 0 CPU hours: the run stops at the budget check of test 10
// unless it ends earlier.
Outcome run(const Settings& s) {
  FakePlatform pf;
  pf.now = LocalTime{2026, 12, 18, 0, 1, 37};
  pf.files["config-velquor.txt"] = config_text(s);
  pf.files["qzpieces.txt"] = s.v[kIpuz] == 1 ? kPieces : kLabelledPieces;
  pf.files["qzhints.txt"] = kHints;
  pf.files["order.txt"] = kOrder;
  Outcome r;
  r.status = run_program(pf);
  r.listing = pf.listing();
  r.console = pf.console;
  r.errors = pf.errors;
  r.console_reads = pf.console_reads;
  return r;
}

// The listing without the echo line of item i.
std::string without_echo(const std::string& listing, Item i) {
  std::string label = kEchoLabel[i];
  label.resize(30, ' ');
  size_t at = listing.find(label);
  if (at == std::string::npos) return listing;
  size_t b = listing.rfind('\n', at);
  b = b == std::string::npos ? 0 : b + 1;
  size_t e = listing.find('\n', at);
  if (e == std::string::npos) return listing.substr(0, b);
  return listing.substr(0, b) + listing.substr(e + 1);
}

// How a run ended.
enum class End { kBudget, kSolved, kTooLarge, kRefused };

const char* const kEndName[] = {"budget stop", "solved", "too large", "refused"};

End end_of(const Outcome& r) {
  // the size stop keeps its listing line and exits 1, like a refused value
  if (r.listing.find("  Too large size > 16") != std::string::npos) return End::kTooLarge;
  if (r.status == 1) return End::kRefused;
  if (r.console_reads == 1) return End::kSolved;
  return End::kBudget;
}

constexpr int64_t kMin = INT32_MIN, kMax = INT32_MAX;
constexpr int64_t kExtremes[] = {kMin, kMin + 1, -1, 0, kMax};

// What the rules make of an extreme value: the run of an ordinary value
// that it must repeat line for line (the item's echo line aside), or only
// how the run ends.
struct Expect {
  int64_t same_as;  // the ordinary value; kNone: none
  End end;
  const char* shows = "";  // a text the listing shows
};
constexpr int64_t kNone = INT64_MIN;

struct Row {
  Item item;
  // the other items changed for this item's runs
  void (*context)(Settings&);
  Expect (*expect)(int64_t value);
};

void none(Settings&) {}
// the later phases directly, kicks of one move, every worse kick within
// the tolerance kept at the start of the phase; new-best lines listed
void kicks(Settings& s) {
  s.set(kNcalc, 1).set(kIverb, 2);
  s.pperm = "0";
  s.damp = "1";
}

const Row kRows[] = {
    // 1 reads four figures per piece, any other value a label first
    // (the label of the hint piece at (1, 1) is too wide for the final list)
    {kIpuz, kicks,
     [](int64_t) {
       return Expect{2, End::kBudget, "\n   1  ****"};
     }},
    // 0 or less: the placement search; 1 or more: the later phases directly,
    // with kicks of up to ncalc moves
    {kNcalc, none,
     [](int64_t v) {
       return Expect{v <= 0 ? 0 : kNone, End::kBudget, v <= 0 ? "" : "       FINAL LIST OF POSITIONS :"};
     }},
    // the largest loss a kick may keep: none below 0, all of the 12 sides
    // of the board at the top
    {kNtol, kicks,
     [](int64_t v) {
       return Expect{v <= 0 ? 0 : 12, End::kBudget};
     }},
    // the board size: above 16 the size stop, below 2 refused
    {kNx, none,
     [](int64_t v) {
       return v > 16 ? Expect{kNone, End::kTooLarge, "  Too large size > 16  2147483647           3\n"}
                     : Expect{kNone, End::kRefused};
     }},
    {kNy, none,
     [](int64_t v) {
       return v > 16 ? Expect{kNone, End::kTooLarge, "  Too large size > 16           3  2147483647\n"}
                     : Expect{kNone, End::kRefused};
     }},
    {kIverb, kicks,
     [](int64_t v) {
       return Expect{v <= 0 ? 0 : 2, End::kBudget};
     }},
    // only 1..5 fix a corner
    {kNch, none,
     [](int64_t) {
       return Expect{0, End::kBudget};
     }},
    // no neighbour is scarce at 0 or less, every one that is not dead at
    // the top (no class has more than 256 members)
    {kNscar, none,
     [](int64_t v) {
       return Expect{v <= 0 ? 0 : 256, End::kBudget};
     }},
    {kNlev2, none,
     [](int64_t) {
       return Expect{0, End::kBudget};
     }},
    {kNlev3, none,
     [](int64_t) {
       return Expect{0, End::kBudget};
     }},
    // every best board reaches 0 or less, none has 10 or more pieces
    {kLimref, none,
     [](int64_t v) {
       return Expect{v <= 0 ? 0 : 10, End::kBudget};
     }},
    // every failure passes 0 or less; 200 moves a test never reach 1000000
    {kNcou, none,
     [](int64_t v) {
       return Expect{v <= 0 ? 0 : 1000000, End::kBudget};
     }},
    // a jump of 1000 levels back ends at level 1; forward, beyond the 257
    // levels, like one of 1000
    {kNbi, none,
     [](int64_t v) {
       return Expect{v == kMax ? 1000 : v < -1 ? -1000 : kNone, End::kBudget};
     }},
};

TEST(Extremes, EveryIntegerItemAtTheEndsOfItsRange) {
  for (const Row& row : kRows) {
    for (int64_t value : kExtremes) {
      SCOPED_TRACE(std::string(kItemName[row.item]) + " = " + std::to_string(value));
      Settings s;
      row.context(s);
      s.set(row.item, value);
      const Outcome r = run(s);
      const Expect e = row.expect(value);
      EXPECT_STREQ(kEndName[static_cast<int>(end_of(r))], kEndName[static_cast<int>(e.end)]);
      if (e.end == End::kRefused) {
        EXPECT_NE(r.errors.find("too small"), std::string::npos) << r.errors;
      }
      EXPECT_NE(r.listing.find(e.shows), std::string::npos) << e.shows;
      if (e.same_as == kNone || e.same_as == value) continue;
      Settings o = s;
      o.set(row.item, e.same_as);
      const Outcome ordinary = run(o);
      EXPECT_EQ(r.status, ordinary.status);
      EXPECT_TRUE(r.console == ordinary.console) << "the console differs from the one of " << e.same_as;
      EXPECT_TRUE(without_echo(r.listing, row.item) == without_echo(ordinary.listing, row.item))
          << "the listing differs from the one of " << e.same_as;
      EXPECT_NE(r.listing, ordinary.listing);  // the echo line shows the value
    }
  }
}

// The first kick of test 1 swaps the corner pieces at (1, 3) and (3, 3) of
// the completed board and loses 2 of its 8 matched sides. A tolerance of 2
// keeps it: the first new best of the phase is that board of 6 sides, at
// move 1. The most negative tolerance keeps no worse kick, like 0: the kick
// is undone, and the first new best is a board of 8 sides, at move 5.
TEST(Extremes, MostNegativeToleranceKeepsNoWorseKick) {
  auto first_best = [](int64_t ntol) {
    Settings s;
    kicks(s);
    s.set(kNtol, ntol);
    const std::string listing = run(s).listing;
    const std::string completed =
        "   1     1   6   4\n   2     8   9   7\n   3     2   5   3\n\n"
        "   Shared edges :           8\n   Bad edges    :           4\n\n";
    size_t at = listing.find(completed);
    EXPECT_NE(at, std::string::npos) << "the completed board differs";
    at = listing.find(" edges,pieces,etc...", at);
    return at == std::string::npos ? std::string() : listing.substr(at, listing.find('\n', at) - at);
  };
  EXPECT_EQ(first_best(2), " edges,pieces,etc...   6   9            1            1.");
  EXPECT_EQ(first_best(kMin), " edges,pieces,etc...   8   9            1            5.");
  EXPECT_EQ(first_best(kMin + 1), " edges,pieces,etc...   8   9            1            5.");
  EXPECT_EQ(first_best(0), " edges,pieces,etc...   8   9            1            5.");
}

// The move limit and the CPU budget at the ends of their types. The kicks
// end their tests by "infinite loop 1-2..." here (the centre piece always
// mismatches and a swap finds it no partner), so even the largest move
// limit ends; a budget too large to be spent would run 2000000 tests and
// is left out.
TEST(Extremes, MoveLimitAndBudget) {
  struct Case {
    const char* maxmoves;
    const char* cpumax;
  } cases[] = {
      {"-1.7976931348623157e308", "0"}, {"0", "0"},       {"1.7976931348623157e308", "0"},
      {"200", "-3.4028235e38"},         {"200", "1e-45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maxmoves) + " moves, " + c.cpumax + " hours");
    Settings s;
    kicks(s);
    s.pperm = "0.5";
    s.maxmoves = c.maxmoves;
    s.cpumax = c.cpumax;
    const Outcome r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_STREQ(kEndName[static_cast<int>(end_of(r))], "budget stop");
  }
}

}  // namespace
}  // namespace vq
