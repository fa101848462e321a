// Free-form reading of the input files: each statement starts on a new line
// and takes a fixed list of values, separated by blanks (tab and CR count as
// blanks), a comma, or line ends; the rest of the line after the last value
// is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vq {

enum class ReadStatus { kOk, kEnd, kBad };

class FreeReader {
 public:
  explicit FreeReader(std::string_view text) : text_(text) {}

  // Start a statement at the beginning of the next line.
  void begin_statement();
  ReadStatus read_int(int32_t& v);
  ReadStatus read_real(float& v);
  ReadStatus read_double(double& v);
  // A text value padded or cut to `len` characters.
  ReadStatus read_text(std::string& v, size_t len);

  // 1-based number of the line the reader stands on (for messages).
  int line() const { return line_; }
  // Byte offset of the reading position in the text.
  size_t offset() const { return pos_; }

 private:
  // Finds the start of the next value; false at the end of the file or on
  // an empty value between two commas (`bad_` set).
  bool next_value();
  std::string_view token();

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool in_statement_ = false;
  bool comma_pending_ = false;  // a comma ended the previous value
  bool bad_ = false;
};

// The values of the statements of one input file, each read or refused:
// a value that is missing or cannot be read as its type throws InputError
// "FILE: end of file before WHAT" or "FILE: line N: cannot read WHAT".
struct FileValues {
  FreeReader rd;
  std::string file;  // names the file in messages
  FileValues(std::string_view text, std::string name) : rd(text), file(std::move(name)) {}
  void get(int32_t& v, const char* what);
  void get(float& v, const char* what);
  void get(double& v, const char* what);
  void get_text(std::string& v, size_t len, const char* what);
  [[noreturn]] void fail(ReadStatus s, const char* what) const;
  // "FILE: line N: " for a message about line `line`.
  std::string at(int line) const;
};

// Syntax checks and conversions of one token; false when it cannot be read.
bool parse_int(std::string_view tok, int32_t& v);
bool parse_real(std::string_view tok, float& v);
bool parse_double(std::string_view tok, double& v);

}  // namespace vq
