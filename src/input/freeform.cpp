/*
 * Turns the text of an input file into typed values, one statement at a time, with a single cursor
 * that only moves forward. begin_statement positions the cursor, next_value finds where a value
 * starts, and token cuts it out and takes the comma after it, for the parse functions to check and
 * convert. The reader reports trouble as a ReadStatus, which FileValues turns into an InputError
 * naming the file. begin_statement must come before the values of each statement, as it drops what
 * is left of the previous line.
 */
#include "input/freeform.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/parse_uint.h"
#include "base/stop.h"

namespace vq {

namespace {

// The line feed is left out on purpose: code that skips blanks must stop there so that line_ is
// counted and a statement's end stays visible.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_sep(char c) { return is_blank(c) || c == ',' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the form of a real: sign, digits with an optional point (at least
// one digit), an optional exponent letter with optionally signed digits.
bool real_syntax(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  // "5." and ".5" pass; "." and "-" do not.
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t ed = 0;
    while (i < t.size() && is_digit(t[i])) ++i, ++ed;
    if (ed == 0) return false;
  }
  return i == t.size();
}

}  // namespace

bool parse_int(std::string_view t, int32_t& v) {
  bool neg = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  int64_t acc = 0;
  // The negative limit is one larger, so "-2147483648" is read while "2147483648" is refused; 64
  // bits hold either magnitude before the sign is applied.
  if (!parse_uint(t, acc, neg ? -int64_t{INT32_MIN} : int64_t{INT32_MAX})) return false;
  v = static_cast<int32_t>(neg ? -acc : acc);
  return true;
}

bool parse_real(std::string_view t, float& v) {
  if (!real_syntax(t)) return false;
  // strtof needs a terminated string, which a view into the text does not give.
  std::string s(t);
  errno = 0;
  float x = std::strtof(s.c_str(), nullptr);
  // Overflow is refused: "1e39" fails here but is fine for parse_double. `v` keeps its old value
  // on failure.
  if (std::isinf(x)) return false;
  v = x;
  return true;
}

bool parse_double(std::string_view t, double& v) {
  if (!real_syntax(t)) return false;
  std::string s(t);
  double x = std::strtod(s.c_str(), nullptr);
  if (std::isinf(x)) return false;
  v = x;
  return true;
}

void FreeReader::begin_statement() {
  // The first statement starts where the reader stands, so the first line is not lost.
  if (in_statement_) {
    // skip the rest of the current line
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    if (pos_ < text_.size()) {
      ++pos_;
      ++line_;
    }
  }
  in_statement_ = true;
  comma_pending_ = false;
  bad_ = false;
}

bool FreeReader::next_value() {
  for (;;) {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return false;
    char c = text_[pos_];
    if (c == '\n') {
      ++pos_;
      ++line_;
      // A comma at a line end does not make an empty value: "1," followed by "2" on the next line
      // reads 1, then 2.
      comma_pending_ = false;
      continue;
    }
    if (c == ',') {
      // In "1,,2" token took the first comma along with the 1, so the second one lands here.
      if (comma_pending_) {  // empty value between two commas
        bad_ = true;
        return false;
      }
      comma_pending_ = true;
      ++pos_;
      continue;
    }
    return true;
  }
}

std::string_view FreeReader::token() {
  size_t start = pos_;
  while (pos_ < text_.size() && !is_sep(text_[pos_])) ++pos_;
  std::string_view t = text_.substr(start, pos_ - start);
  // the separator that ends this value
  comma_pending_ = false;
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
    comma_pending_ = true;
  }
  return t;
}

// A leading comma (an empty first value) is refused as well.
#define VQ_NEXT_OR_FAIL()                                   \
  do {                                                      \
    if (!next_value()) return bad_ ? ReadStatus::kBad : ReadStatus::kEnd; \
  } while (0)

ReadStatus FreeReader::read_int(int32_t& v) {
  VQ_NEXT_OR_FAIL();
  return parse_int(token(), v) ? ReadStatus::kOk : ReadStatus::kBad;
}

ReadStatus FreeReader::read_real(float& v) {
  VQ_NEXT_OR_FAIL();
  return parse_real(token(), v) ? ReadStatus::kOk : ReadStatus::kBad;
}

ReadStatus FreeReader::read_double(double& v) {
  VQ_NEXT_OR_FAIL();
  return parse_double(token(), v) ? ReadStatus::kOk : ReadStatus::kBad;
}

ReadStatus FreeReader::read_text(std::string& v, size_t len) {
  VQ_NEXT_OR_FAIL();
  char q = text_[pos_];
  if (q == '\'' || q == '"') {
    // Blanks and commas between quotes belong to the text; a quote character cannot be escaped.
    size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != q && text_[pos_] != '\n') ++pos_;
    size_t end = pos_;
    // an unterminated string runs to the end of its line (a CR there is
    // part of the line end, not of the text)
    if (pos_ < text_.size() && text_[pos_] == q) {
      ++pos_;
    } else if (end > start && text_[end - 1] == '\r') {
      --end;
    }
    v.assign(text_.substr(start, end - start));
  } else {
    v.assign(token());
  }
  // With `len` 4, "ab" gets two blanks and "abcdef" becomes "abcd".
  v.resize(len, ' ');
  return ReadStatus::kOk;
}

#undef VQ_NEXT_OR_FAIL

std::string FileValues::at(int line) const { return file + ": line " + std::to_string(line) + ": "; }

void FileValues::fail(ReadStatus s, const char* what) const {
  if (s == ReadStatus::kEnd) throw InputError(file + ": end of file before " + what);
  throw InputError(at(rd.line()) + "cannot read " + what);
}

void FileValues::get(int32_t& v, const char* what) {
  ReadStatus s = rd.read_int(v);
  if (s != ReadStatus::kOk) fail(s, what);
}

void FileValues::get(float& v, const char* what) {
  ReadStatus s = rd.read_real(v);
  if (s != ReadStatus::kOk) fail(s, what);
}

void FileValues::get(double& v, const char* what) {
  ReadStatus s = rd.read_double(v);
  if (s != ReadStatus::kOk) fail(s, what);
}

void FileValues::get_text(std::string& v, size_t len, const char* what) {
  ReadStatus s = rd.read_text(v, len);
  if (s != ReadStatus::kOk) fail(s, what);
}

}  // namespace vq
