/*
 * Reads the tables of piece labels out of the text of a listing. The text is cut into lines, and
 * one scan finds the headings while remembering the latest test number seen. parse_one then reads
 * the fixed-column table below a heading, together with its edge counts, and throws ToolError with
 * the line number at the first thing that does not fit. parse_final_lists gathers every list that
 * can be read, while parse_last_final_list parses the last one only. Lines are views into the
 * caller's text, so they are valid only as long as that text is.
 */
#include "tools/final_list.h"

#include "base/parse_uint.h"
#include "tools/puzzle_data.h"

namespace vq::tools {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool to_int(std::string_view s, int& v) {
  s = trim(s);
  const bool neg = !s.empty() && s.front() == '-';
  if (neg) s.remove_prefix(1);
  int r = 0;
  // The limit of nine digits keeps the value and its negation within a 32-bit int. On failure `v`
  // is left as it was, which lets callers preset it to -1.
  if (!parse_uint(s, r, 999999999)) return false;
  v = neg ? -r : r;
  return true;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  // Empty lines are kept, so index + 1 is the line number used in messages. A line break at the
  // very end of the text adds no further line.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    pos = end + 1;
  }
  return lines;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The integer after "text :" on a free-form line, or -1.
int value_after(std::string_view line, std::string_view label) {
  std::string_view t = trim(line);
  if (!starts_with(t, label)) return -1;
  int v = -1;
  // A missing label and an unreadable number both give -1, so callers take a value only when it is
  // at least 0.
  return to_int(t.substr(label.size()), v) ? v : -1;
}

}  // namespace

namespace {

bool is_heading(std::string_view line) { return trim(line) == "FINAL LIST OF POSITIONS :"; }

// The test of a summary or new-best line (" edges,pieces,etc...", 2I4, 1X,
// I12, ...: the number of the test in columns 30..41), or -1.
int test_of(std::string_view line) {
  constexpr std::string_view kLabel = " edges,pieces,etc...";
  if (!starts_with(line, kLabel) || line.size() < kLabel.size() + 21) return -1;
  int t = -1;
  // The label is 20 characters long; 9 more skip the two I4 fields and the blank, so the number
  // starts at offset 29, which is column 30. The length test above, 20 + 21 = 41, makes sure all
  // 12 columns are there.
  return to_int(line.substr(kLabel.size() + 9, 12), t) && t > 0 ? t : -1;
}

// The final list whose heading is line `head` (0-based).
FinalList parse_one(const std::vector<std::string_view>& lines, int head, const std::string& file) {
  const int n = static_cast<int>(lines.size());
  auto at = [&](int i) { return file + ": line " + std::to_string(i + 1) + ": "; };
  FinalList fl;
  fl.heading_line = head + 1;

  int i = head + 1;
  // The lines between the heading and the table are searched for the count of placed pieces; the
  // count is optional, and `placed` stays -1 without it.
  for (; i < n && trim(lines[i]) != "Table with all pieces :"; ++i) {
    int v = value_after(lines[i], "Total number of placed pieces :");
    if (v >= 0) fl.placed = v;
  }
  if (i == n) throw ToolError(at(head) + "the final list ends before its table");
  ++i;
  while (i < n && trim(lines[i]).empty()) ++i;
  if (i == n || !starts_with(trim(lines[i]), "1   2   3"))
    throw ToolError(at(std::min(i, n - 1)) + "expected the column header of the final list");
  ++i;
  while (i < n && trim(lines[i]).empty()) ++i;

  // Rows: I4 row number, two blanks, then one I4 label per column.
  for (; i < n && !trim(lines[i]).empty(); ++i) {
    std::string_view l = lines[i];
    while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
    const int row = fl.ny + 1;
    int number = 0;
    if (row > kMaxSide) throw ToolError(at(i) + "the final list has more than 16 rows");
    // A row is 6 characters plus 4 per column, so 16 columns make 70 and one column makes 10, the
    // least accepted. The printed row number must continue the count, which reveals a lost or
    // repeated row.
    if (l.size() < 10 || (l.size() - 6) % 4 != 0 || !to_int(l.substr(0, 4), number) || number != row ||
        l.substr(4, 2) != "  ")
      throw ToolError(at(i) + "row " + std::to_string(row) + " of the final list cannot be read");
    const int cols = static_cast<int>((l.size() - 6) / 4);
    // The first row sets the width, and each later row must have the same.
    if (fl.ny == 0) {
      if (cols > kMaxSide) throw ToolError(at(i) + "the final list has more than 16 columns");
      fl.nx = cols;
    } else if (cols != fl.nx) {
      throw ToolError(at(i) + "row " + std::to_string(row) + " of the final list has " + std::to_string(cols) +
                      " cells, row 1 has " + std::to_string(fl.nx));
    }
    for (int c = 0; c < cols; ++c) {
      std::string_view field = l.substr(6 + 4 * c, 4);
      int label = 0;
      // Fortran fills a field with asterisks when the number does not fit, so this case gets a
      // message of its own.
      if (field == "****")
        throw ToolError(at(i) + "column " + std::to_string(c + 1) + ": the label is too wide for its 4 columns");
      // Labels are set to the right of their field. A blank in the last position means the columns
      // are shifted, which to_int alone would not notice because it trims.
      if (!to_int(field, label) || label < 0 || field.back() == ' ')
        throw ToolError(at(i) + "column " + std::to_string(c + 1) + ": \"" + std::string(field) +
                        "\" is not a label");
      fl.labels.push_back(label);
    }
    fl.row_line.push_back(i + 1);
    ++fl.ny;
  }
  if (fl.ny == 0) throw ToolError(at(std::min(i, n - 1)) + "the final list has no rows");

  // The counts that close the table; a listing cut off inside the final
  // list has none.
  const int last_row = i - 1;
  // The loop stops once the bad edges are read, so the shared edges have to come before them. A
  // line that is neither blank nor one of the two counts also ends it, which keeps the counts of a
  // later list from being taken for this one.
  for (; i < n && fl.bad < 0; ++i) {
    std::string_view t = trim(lines[i]);
    if (!t.empty() && !starts_with(t, "Shared edges") && !starts_with(t, "Bad edges")) break;
    if (int v = value_after(t, "Shared edges :"); v >= 0) fl.shared = v;
    if (int v = value_after(t, "Bad edges    :"); v >= 0) fl.bad = v;
  }
  if (fl.shared < 0 || fl.bad < 0)
    throw ToolError(at(last_row) + "the final list is incomplete (no \"Shared edges\" and \"Bad edges\" lines after its table)");
  return fl;
}

}  // namespace

std::vector<FinalList> parse_final_lists(std::string_view text, const std::string& file, std::string* skipped) {
  const std::vector<std::string_view> lines = split_lines(text);
  const int n = static_cast<int>(lines.size());
  std::vector<FinalList> out;
  int count = 0, test = -1;
  std::string error;
  for (int i = 0; i < n; ++i) {
    if (const int t = test_of(lines[i]); t > 0) test = t;
    if (starts_with(trim(lines[i]), "infinite loop")) test = -1;
    if (!is_heading(lines[i])) continue;
    // Counted before parsing, so `index` is the position among all headings, including those whose
    // list cannot be read. If the second of three fails, the others have index 1 and 3.
    ++count;
    try {
      FinalList fl = parse_one(lines, i, file);
      fl.index = count;
      fl.test = test;
      out.push_back(std::move(fl));
    } catch (const ToolError& e) {
      error = e.what();
    }
    // The number is used up by this heading, read or not; otherwise a following list without a
    // test line of its own would inherit it.
    test = -1;
  }
  // The total is known only after the whole scan, so it is filled in afterwards.
  for (FinalList& fl : out) fl.lists = count;
  if (count == 0) throw ToolError(file + ": no final list of positions (no test has reached its final result)");
  if (out.empty()) throw ToolError(error);
  if (skipped) *skipped = error;
  return out;
}

FinalList parse_last_final_list(std::string_view text, const std::string& file) {
  const std::vector<std::string_view> lines = split_lines(text);
  int head = -1, count = 0, test = -1, test_of_last = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (const int t = test_of(lines[i]); t > 0) test = t;
    if (starts_with(trim(lines[i]), "infinite loop")) test = -1;
    if (!is_heading(lines[i])) continue;
    head = i;
    ++count;
    // Kept apart from `test`, because lines after the last heading can still change `test`.
    test_of_last = test;
    test = -1;
  }
  if (head < 0) throw ToolError(file + ": no final list of positions (no test has reached its final result)");
  // Earlier lists are counted but not parsed, so a damaged one does no harm. If the last list is
  // damaged the call throws; it does not fall back to an earlier one.
  FinalList fl = parse_one(lines, head, file);
  fl.lists = fl.index = count;
  fl.test = test_of_last;
  return fl;
}

}  // namespace vq::tools
