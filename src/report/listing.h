// The two output streams of the program, console and listing, and the
// start-up blocks of the listing.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"
#include "report/format.h"

namespace vq {

class RunControl;

// A write to the listing failed.
struct ListingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Console and listing. Every line the program writes goes through here.
class Out {
 public:
  explicit Out(Platform& pf) : pf_(pf) {}
  // `path` names the listing in the message of a failed write (the path
  // the platform gives for it).
  void open_listing(std::unique_ptr<LineSink> sink, std::string path = "kerbolta.imp") {
    listing_ = std::move(sink);
    path_ = std::move(path);
  }
  bool listing_open() const { return listing_ != nullptr; }
  void close_listing();
  // Hands the listing written so far to its file (at the end of every test,
  // so that a process killed at any moment loses at most the test under way).
  void flush_listing();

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
  // The run control that the test loop and the phases check; null when the
  // run is never stopped from outside (base/run_control.h).
  RunControl* control() const { return control_; }
  void set_control(RunControl* rc) { control_ = rc; }

 private:
  Platform& pf_;
  RunControl* control_ = nullptr;
  std::unique_ptr<LineSink> listing_;
  std::string path_;
};

// Start-up blocks of the listing.
void write_banner(Out& out);
void write_date_header(Out& out, const LocalTime& t);

}  // namespace vq
