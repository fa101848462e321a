// The two output streams (console and listing) and the platform services the
// program uses: clock, CPU time, console, files. Everything outside the
// process goes through Platform, so that tests can run whole programs in
// memory.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/format.h"

namespace vq {

struct LocalTime {
  int year = 2000, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0;
};

// A line-oriented output file. write() appends the line and an LF; it
// returns false when the write failed.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual bool write(std::string_view line) = 0;
  virtual bool close() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual LocalTime local_time() = 0;
  virtual double cpu_seconds() = 0;  // process CPU time
  virtual void console_write(std::string_view line) = 0;  // line + LF on standard output
  virtual void console_read_line() = 0;                   // one line of standard input, or its end
  virtual void error_write(std::string_view line) = 0;    // line + LF on standard error
  // Contents of an input file, or nothing when it cannot be opened.
  virtual std::optional<std::string> read_file(const std::string& name) = 0;
  // Deletes the file if it exists and creates it new; null on failure.
  virtual std::unique_ptr<LineSink> create_file(const std::string& name) = 0;
  // Replaces the file with the given contents atomically: readers see the
  // old file or the whole new one, never a part. False on failure.
  virtual bool replace_file(const std::string& name, std::string_view contents) = 0;
  // Seconds on a steady clock, for elapsed times and rates. The default
  // reads the system's steady clock.
  virtual double wall_seconds();
  // A transient status line on standard error, overwritten by the next one
  // (an empty text clears it). Shown only where standard error is a
  // terminal; the default shows nothing.
  virtual void status_write(std::string_view text) { (void)text; }
};

// A write to the listing failed.
struct ListingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Console and listing. Every line the program writes goes through here.
class Out {
 public:
  explicit Out(Platform& pf) : pf_(pf) {}
  void open_listing(std::unique_ptr<LineSink> sink) { listing_ = std::move(sink); }
  bool listing_open() const { return listing_ != nullptr; }
  void close_listing();

  void list(std::string_view line);
  void con(std::string_view line) { pf_.console_write(line); }
  void both(std::string_view line) {  // console, then listing
    con(line);
    list(line);
  }
  void list(const std::vector<std::string>& lines) {
    for (const auto& l : lines) list(l);
  }
  void con(const std::vector<std::string>& lines) {
    for (const auto& l : lines) con(l);
  }
  void both(const std::vector<std::string>& lines) {
    con(lines);
    list(lines);
  }

  void list(const FreeLine& l) { list(std::string_view(l.str())); }
  void con(const FreeLine& l) { con(std::string_view(l.str())); }
  void both(const FreeLine& l) { both(std::string_view(l.str())); }

  Platform& platform() { return pf_; }

 private:
  Platform& pf_;
  std::unique_ptr<LineSink> listing_;
};

// Start-up blocks of the listing.
void write_banner(Out& out);
void write_date_header(Out& out, const LocalTime& t);

}  // namespace vq
