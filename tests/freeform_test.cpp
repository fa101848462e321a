/*
 * Checks how free-form input text becomes numbers and titles. The parse functions judge one token
 * at a time, while FreeReader walks a whole text and reports each read as done, bad or at the end.
 * Each statement is opened with begin_statement before its values are read, and that call also
 * drops what is left of the line the previous statement ended on.
 */
#include <gtest/gtest.h>

#include "input/freeform.h"

namespace vq {
namespace {

TEST(FreeReader, NumbersOfEachKind) {
  struct Case {
    const char* tok;
    bool is_int, is_real;
  };
  const Case cases[] = {
      {"5", true, true},      {"+5", true, true},      {"-17", true, true},   {".5", false, true},
      {"5.", false, true},    {"1E6", false, true},    {"1.0e6", false, true}, {"1.0e+6", false, true},
      {"2.5e-3", false, true}, {"e5", false, false},   {"1e", false, false},  {"1.2.3", false, false},
      {"5/", false, false},   {"abc", false, false},   {"+", false, false},   {".", false, false},
      {"2147483647", true, true}, {"-2147483648", true, true}, {"2147483648", false, true},
      {"1e40", false, false}, {"1.0d6", false, false}, {"0x10", false, false},
      {"-2147483649", false, true}, {"+-5", false, false}, {"- 5", false, false},
      {"0000000000002147483647", true, true}, {"99999999999999999999", false, true},
  };
  // Both parsers see every token, since an integer too large for 32 bits, such as 2147483648, must
  // still be readable as a real. The limit is on the value and not on the digit count, so leading
  // zeros do no harm.
  for (const auto& c : cases) {
    int32_t i = 0;
    float f = 0;
    EXPECT_EQ(parse_int(c.tok, i), c.is_int) << c.tok;
    EXPECT_EQ(parse_real(c.tok, f), c.is_real) << c.tok;
  }
  int32_t low = 0;
  ASSERT_TRUE(parse_int("-2147483648", low));
  EXPECT_EQ(low, INT32_MIN);
  double d = 0;
  // Range depends on the target type: 1e40 overflows a float but fits a double, and 1e400 fits
  // neither. Too small a value is no error and becomes zero.
  EXPECT_TRUE(parse_double("1e40", d));
  EXPECT_FALSE(parse_double("1e400", d));
  float tiny = 1;
  EXPECT_TRUE(parse_real("1e-50", tiny));
  EXPECT_EQ(tiny, 0.0f);
}

TEST(FreeReader, DecimalTextConvertsToNearestValue) {
  float f = 0;
  ASSERT_TRUE(parse_real("0.1", f));
  EXPECT_EQ(f, 0.1f);
  double d = 0;
  ASSERT_TRUE(parse_double("0.1", d));
  EXPECT_EQ(d, 0.1);
}

TEST(FreeReader, SeparatorsLinesAndComments) {
  // blanks, tabs, CR and commas separate; blank lines are passed over; the
  // rest of a line after the last value of a statement is skipped
  FreeReader rd("1,2\t3 comment\r\n\n   \r\n  4\r\n5 ,6\n");
  // The variables start unset, so the reads use ASSERT to leave the test before a failed one is
  // compared.
  int32_t a, b, c, d, e, f;
  rd.begin_statement();
  ASSERT_EQ(rd.read_int(a), ReadStatus::kOk);
  ASSERT_EQ(rd.read_int(b), ReadStatus::kOk);
  ASSERT_EQ(rd.read_int(c), ReadStatus::kOk);
  rd.begin_statement();
  ASSERT_EQ(rd.read_int(d), ReadStatus::kOk);
  ASSERT_EQ(rd.read_int(e), ReadStatus::kOk);  // a statement goes on to the next line
  ASSERT_EQ(rd.read_int(f), ReadStatus::kOk);
  EXPECT_EQ((std::vector<int>{a, b, c, d, e, f}), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  rd.begin_statement();
  EXPECT_EQ(rd.read_int(a), ReadStatus::kEnd);
}

TEST(FreeReader, EmptyValueBetweenCommasCannotBeRead) {
  FreeReader rd("1,,2\n");
  int32_t a, b;
  rd.begin_statement();
  ASSERT_EQ(rd.read_int(a), ReadStatus::kOk);
  // The second comma closes an empty value, which is an error and not a skipped item.
  EXPECT_EQ(rd.read_int(b), ReadStatus::kBad);
}

TEST(FreeReader, TrailingCommaBeforeLineEnd) {
  FreeReader rd("1,\n2\n");
  int32_t a, b;
  rd.begin_statement();
  ASSERT_EQ(rd.read_int(a), ReadStatus::kOk);
  // Here only the line end follows the comma, so no empty value arises and reading goes on to the
  // 2.
  ASSERT_EQ(rd.read_int(b), ReadStatus::kOk);
  EXPECT_EQ(b, 2);
}

TEST(FreeReader, Titles) {
  struct Case {
    const char* text;
    const char* title;
  };
  const Case cases[] = {
      {"my puzzle run\n", "my"},
      {"'my puzzle run' rest\n", "my puzzle run"},
      {"\"two words\"\n", "two words"},
      {"'unterminated title\r\nnext\n", "unterminated title"},
      {"\n\n  first,second\n", "first"},
  };
  for (const auto& c : cases) {
    FreeReader rd(c.text);
    std::string t;
    rd.begin_statement();
    ASSERT_EQ(rd.read_text(t, 80), ReadStatus::kOk) << c.text;
    // Titles come back padded with blanks to the requested 80 characters, so the expected text is
    // padded too.
    std::string want(c.title);
    want.resize(80, ' ');
    EXPECT_EQ(t, want) << c.text;
  }
  const std::string text(100, 'x');
  FreeReader longer(text);
  std::string t;
  longer.begin_statement();
  ASSERT_EQ(longer.read_text(t, 80), ReadStatus::kOk);
  EXPECT_EQ(t, std::string(80, 'x'));
}

TEST(FreeReader, LineNumbersForMessages) {
  FreeReader rd("1\n\nx\n");
  int32_t a;
  rd.begin_statement();
  ASSERT_EQ(rd.read_int(a), ReadStatus::kOk);
  rd.begin_statement();
  EXPECT_EQ(rd.read_int(a), ReadStatus::kBad);
  EXPECT_EQ(rd.line(), 3);
}

}  // namespace
}  // namespace vq
