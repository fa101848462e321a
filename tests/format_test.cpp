/*
 * Pins the exact text, blanks included, that the number formatters, the free-form line builder and
 * the fixed layouts give. Values go in and whole strings are compared, so a changed field width or
 * a lost trailing blank fails.
 */
#include <gtest/gtest.h>

#include "report/format.h"

namespace vq {
namespace {

struct GCase {
  float x;
  const char* text;
};

// Each result is 15 characters wide. Plain notation starts at 0.1 and stops below 1e7, so 9999999
// stays plain while 0.05, 1e7 and zero take an exponent.
TEST(GEditing, SingleValues) {
  const GCase cases[] = {
      {1.0f, "   1.000000    "},     {0.5f, "  0.5000000    "},   {3600.0f, "   3600.000    "},
      {0.00001f, "  1.0000000E-05"}, {0.05f, "  5.0000000E-02"},  {0.0f, "  0.0000000E+00"},
      {0.1f, "  0.1000000    "},     {1e7f, "  1.0000000E+07"},   {9999999.0f, "   9999999.    "},
      {-2.5f, "  -2.500000    "},    {1800.0f, "   1800.000    "}, {7.8264e-6f, "  7.8264000E-06"},
  };
  for (const auto& c : cases) EXPECT_EQ(g_single(c.x), c.text) << c.x;
}

TEST(GEditing, DoubleValues) {
  EXPECT_EQ(g_double(1.0e6), "   1000000.00000000     ");
  EXPECT_EQ(g_double(0.0), "  0.000000000000000E+000");
  EXPECT_EQ(g_double(1.0e15), "  1.000000000000000E+015");
  EXPECT_EQ(g_double(1.0e6).size(), 24u);
}

TEST(FreeForm, LineWidths) {
  EXPECT_EQ(FreeLine().str(), "");
  std::string label(30, 'x');
  // 55 is one leading blank, 30 label characters and two integers of width 12.
  EXPECT_EQ(FreeLine().t(label).i(1).i(2).str().size(), 55u);
  EXPECT_EQ(FreeLine().t("npr =").i(7).t("ab").str(), " npr =           7 ab");
}

TEST(Formatted, LayoutsStopAtFirstMissingItem) {
  EXPECT_EQ(format_lines(layouts::hint_line, {}), (std::vector<std::string>{"", "", " hint piece N\xB0 "}));
  EXPECT_EQ(format_lines(layouts::search_count, {16}),
            (std::vector<std::string>{"", " Searching for the puzzle   16", ""}));
  EXPECT_EQ(format_lines(layouts::phase_end, {12, 3}), (std::vector<std::string>{"   edges,...  12     3  "}));
  // 12345 needs five places in a field of four, so asterisks fill it.
  EXPECT_EQ(format_lines(layouts::board_row, {12345}), (std::vector<std::string>{"****  "}));
  EXPECT_EQ(format_lines(layouts::summary, {24, 16, 1, 1234567.0}),
            (std::vector<std::string>{" edges,pieces,etc...  24  16            1      1234567."}));
  // The four items before take 55 characters, so the fifth starts at offset 55.
  EXPECT_EQ(format_lines(layouts::summary, {24, 16, 1, 5.0, 3}).back().substr(55), "   3");
  EXPECT_EQ(format_lines(layouts::best_edges, {24, 24}),
            (std::vector<std::string>{"  Max edges attained =   24/  24"}));
}

TEST(Formatted, RealTooLargeForAnIntegerField) {
  EXPECT_EQ(format_lines(layouts::five_ints, {1e30, 7.0, -1e300}),
            (std::vector<std::string>{"*****    7*****"}));
}

}  // namespace
}  // namespace vq
