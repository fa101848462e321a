/*
 * Builds fixed-column text lines in two ways. FreeLine appends one item at a time, each number in
 * a width set by its type, while format_lines walks a Layout and draws numbers from an item array
 * in order. Numbers are padded on the left through right(). i_edit and f12_0 replace a value too
 * wide for its field with asterisks, so later columns keep their place.
 */
#include "report/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vq {

namespace {

// Text already wider than the field is returned whole, not cut.
std::string right(std::string s, int width) {
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

}  // namespace

std::string g_edit(double x, int width, int digits, int expdigits) {
  // Must come before the digit scan below, which runs until it meets an 'e' and would not find one
  // in the text printed for these values.
  if (std::isnan(x)) return right("NaN", width);
  if (std::isinf(x)) return right(x < 0 ? "-Infinity" : "Infinity", width);
  // Round once to `digits` significant digits (exact value, halves to even).
  char buf[64];
  // Rounding comes before the choice of form, so the exponent is that of the rounded value:
  // 9.9999999 at 7 digits gives 1.000000e+01 and is shown as 10.00000.
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
  // buf: [-]d.ddddde[+-]XX
  const char* p = buf;
  bool neg = false;
  if (*p == '-') {
    neg = true;
    ++p;
  }
  std::string mant;  // the significant digits
  mant.push_back(*p++);
  if (*p == '.') ++p;
  while (*p != 'e') mant.push_back(*p++);
  ++p;
  int e = std::atoi(p);
  bool zero = mant.find_first_not_of('0') == std::string::npos;
  std::string out = neg ? "-" : "";
  // fixed form for 0.1 <= |rounded| < 10^digits, i.e. -1 <= e < digits
  if (!zero && e >= -1 && e < digits) {
    // For 12.5 at 7 digits, e is 1 and two digits go before the point: 12.50000. For 0.25, e is -1
    // and the result is 0.2500000.
    int before = e + 1;  // digits before the point (0 for 0.1..1)
    if (before == 0) {
      out += "0.";
      out += mant;
    } else {
      out += mant.substr(0, before);
      out += '.';
      out += mant.substr(before);
    }
    int trail = expdigits + 2;  // 4 (single) or 5 (double) blanks
    return right(out, width - trail) + std::string(trail, ' ');
  }
  if (zero) e = 0;
  out += mant[0];
  out += '.';
  out += mant.substr(1);
  // Adds one more mantissa place without rounding again: 0.01234 in single form becomes
  // 1.2340000E-02.
  out += '0';
  out += 'E';
  out += e < 0 ? '-' : '+';
  std::string ed = std::to_string(std::abs(e));
  if (static_cast<int>(ed.size()) < expdigits) ed.insert(0, expdigits - ed.size(), '0');
  out += ed;
  return right(out, width);
}

std::string g_single(float x) { return g_edit(static_cast<double>(x), 15, 7, 2); }
std::string g_double(double x) { return g_edit(x, 24, 15, 3); }

FreeLine& FreeLine::t(std::string_view text) {
  // Only a text after a number gets the blank; two texts in a row join directly.
  if (after_number_) s_ += ' ';
  s_.append(text);
  ++items_;
  after_number_ = false;
  return *this;
}

FreeLine& FreeLine::i(int32_t v) {
  // An int32_t needs at most 11 characters, so the field never overflows and at least one blank
  // stands before the number.
  s_ += right(std::to_string(v), 12);
  ++items_;
  after_number_ = true;
  return *this;
}

FreeLine& FreeLine::r(float v) {
  s_ += g_single(v);
  ++items_;
  after_number_ = true;
  return *this;
}

FreeLine& FreeLine::d(double v) {
  s_ += g_double(v);
  ++items_;
  after_number_ = true;
  return *this;
}

std::string i_edit(int64_t v, int w) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return right(s, w);
}

std::string f12_0(double v) {
  // Large enough for the longest finite double, which has 309 digits before the point, plus sign
  // and point.
  char buf[512];
  if (!std::isfinite(v)) return std::string(12, '*');
  std::snprintf(buf, sizeof buf, "%.0f.", v);
  // Small negative values such as -0.3 round to "-0." and are shown without the sign.
  if (std::strcmp(buf, "-0.") == 0) std::strcpy(buf, "0.");
  std::string s = buf;
  // The point takes one of the 12 columns, which leaves eleven for digits and sign.
  if (s.size() > 12) return std::string(12, '*');
  return right(s, 12);
}

std::vector<std::string> format_lines(const Layout& layout, const FmtItem* items, int nitems) {
  std::vector<std::string> lines;
  std::string cur;
  int next = 0;
  for (const FmtElem& el : layout) {
    switch (el.kind) {
      case FmtElem::kSlash:
        // Ends the current line. As the last line is pushed after the loop too, a layout that
        // starts and ends with a slash, such as search_count, gives an empty line on both sides of
        // its text.
        lines.push_back(cur);
        cur.clear();
        break;
      case FmtElem::kBlank:
        cur.append(el.count, ' ');
        break;
      case FmtElem::kText:
        cur += el.text;
        break;
      case FmtElem::kInt:
      case FmtElem::kF120:
        for (int k = 0; k < el.count; ++k) {
          // Blanks and texts placed before this element stay in the line, and nothing after it is
          // written. Items left over when the layout ends are ignored.
          if (next >= nitems) {
            lines.push_back(cur);
            return lines;
          }
          const FmtItem& it = items[next++];
          if (el.kind == FmtElem::kInt) {
            // a real too large for any integer field (or not a number) is
            // written as asterisks, like any other overflow
            if (it.is_real && !(std::fabs(it.d) < 1e18)) {
              cur.append(el.width, '*');
            } else {
              // The bound above keeps the cast within int64_t; it drops the fraction, so 2.9 is
              // written as 2.
              cur += i_edit(it.is_real ? static_cast<int64_t>(it.d) : it.i, el.width);
            }
          } else {
            cur += f12_0(it.is_real ? it.d : it.i);
          }
        }
        break;
    }
  }
  lines.push_back(cur);
  return lines;
}

std::vector<std::string> format_lines(const Layout& layout, std::initializer_list<FmtItem> items) {
  return format_lines(layout, items.begin(), static_cast<int>(items.size()));
}

namespace layouts {
namespace {
// Takes the width first, then the repeat count, the reverse of the order in FmtElem: I(4, 16) is
// sixteen fields of four columns.
constexpr FmtElem I(int w, int n = 1) { return {FmtElem::kInt, n, w, nullptr}; }
constexpr FmtElem X(int n) { return {FmtElem::kBlank, n, 0, nullptr}; }
constexpr FmtElem T(const char* s) { return {FmtElem::kText, 0, 0, s}; }
constexpr FmtElem S() { return {FmtElem::kSlash, 0, 0, nullptr}; }
constexpr FmtElem F() { return {FmtElem::kF120, 1, 12, nullptr}; }
}  // namespace

// These vectors are filled during dynamic initialisation, so static initialisers in other source
// files must not rely on them.
const Layout search_count{S(), T(" Searching for the puzzle "), I(4), S()};
const Layout figure_count{S(), T(" Number of different figures + corners "), I(4), S()};
// \xB0 is a single byte, the degree sign in Latin-1 and not UTF-8; the blank after it also ends
// the hex escape.
const Layout hint_line{S(), S(), T(" hint piece N\xB0 "), I(4)};
const Layout five_ints{I(5, 5)};
const Layout board_row{I(4), X(2), I(4, 16)};
// record_new_best passes four items, so its line ends after the F12.0 field and the last I4 is not
// written.
const Layout summary{T(" edges,pieces,etc..."), I(4, 2), X(1), I(12), X(2), F(), I(4)};
const Layout phase_end{T("   edges,..."), I(4), X(2), I(4), X(2), I(4), X(3), I(4, 4), X(2), I(4, 4)};
const Layout best_edges{X(2), T("Max edges attained = "), I(4), T("/"), I(4)};
const Layout slot_row{X(2), I(4), X(2), I(4, 4), X(4), I(4, 4)};
const Layout diag_row{X(2), I(4), X(2), I(4, 4)};
}  // namespace layouts

}  // namespace vq
