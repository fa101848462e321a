// Line formatting: free-form lines (list-directed style) and the formatted
// layouts of the listing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// General editing of a real: `digits` significant digits in a field of
// `width` columns with `expdigits` exponent digits (single: 15, 7, 2;
// double: 24, 15, 3).
std::string g_edit(double x, int width, int digits, int expdigits);
std::string g_single(float x);
std::string g_double(double x);

// Builder of one free-form line: a leading blank, then the items. Integers
// take 12 columns, single reals 15, doubles 24; a text right after a number
// is preceded by one blank. With no items the line is empty.
class FreeLine {
 public:
  FreeLine& t(std::string_view text);
  FreeLine& i(int32_t v);
  FreeLine& r(float v);
  FreeLine& d(double v);
  std::string str() const { return items_ ? s_ : std::string(); }
  operator std::string() const { return str(); }

 private:
  std::string s_ = " ";
  int items_ = 0;
  bool after_number_ = false;
};

// Elements of a formatted layout.
struct FmtElem {
  enum Kind : uint8_t { kInt, kBlank, kText, kSlash, kF120 } kind;
  int count;            // repeat count (Iw, F12.0) or number of blanks (nX)
  int width;            // Iw
  const char* text;     // kText
};

// An item of a formatted line: an integer or a real.
struct FmtItem {
  FmtItem(int32_t v) : is_real(false), i(v), d(0) {}  // NOLINT(implicit)
  FmtItem(double v) : is_real(true), i(0), d(v) {}    // NOLINT(implicit)
  FmtItem(float v) : is_real(true), i(0), d(v) {}     // NOLINT(implicit)
  bool is_real;
  int32_t i;
  double d;
};

using Layout = std::vector<FmtElem>;

// Writes the items through the layout; returns the lines. Writing stops at
// the first numeric element that has no item left.
std::vector<std::string> format_lines(const Layout& layout, std::initializer_list<FmtItem> items);
std::vector<std::string> format_lines(const Layout& layout, const FmtItem* items, int nitems);

// Iw editing: right-aligned, w asterisks when the value does not fit.
std::string i_edit(int64_t v, int w);
// F12.0 editing.
std::string f12_0(double v);

namespace layouts {
extern const Layout search_count;   // /, " Searching for the puzzle ", I4, /
extern const Layout figure_count;   // /, " Number of different figures + corners ", I4, /
extern const Layout hint_line;      // /, /, " hint piece N° ", I4
extern const Layout five_ints;      // 5I5
extern const Layout board_row;      // I4, 2X, 16I4
extern const Layout summary;        // " edges,pieces,etc...", 2I4, 1X, I12, 2X, F12.0, I4
extern const Layout phase_end;      // "   edges,...", I4, 2X, I4, 2X, I4, 3X, 4I4, 2X, 4I4
extern const Layout best_edges;     // 2X, "Max edges attained = ", I4, "/", I4
extern const Layout slot_row;       // 2X, I4, 2X, 4I4, 4X, 4I4
extern const Layout diag_row;       // 2X, I4, 2X, 4I4
}  // namespace layouts

}  // namespace vq
