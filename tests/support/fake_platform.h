// An in-memory platform: input files from a map, captured console and
// listing, a fixed time of day and a scripted CPU clock.
#pragma once

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "report/listing.h"

namespace vq::testing {

class FakePlatform : public Platform {
 public:
  std::map<std::string, std::string> files;     // input files by name
  std::map<std::string, std::string> written;   // files created, by name
  std::string console;                          // everything written to the console
  std::string errors;                           // everything written to standard error
  LocalTime now;                                // the time of day every call returns
  double cpu = 0.0;                             // returned by cpu_seconds()
  double cpu_step = 0.001;                      // added after every reading
  double wall = 0.0;                            // returned by wall_seconds()
  double wall_step = 0.0;                       // added after every reading
  int console_reads = 0;
  bool fail_listing = false;                    // create_file fails
  long fail_after_lines = -1;                   // writes fail after this many lines

  LocalTime local_time() override { return now; }
  double cpu_seconds() override {
    double v = cpu;
    cpu += cpu_step;
    return v;
  }
  double wall_seconds() override {
    double v = wall;
    wall += wall_step;
    return v;
  }
  void console_write(std::string_view line) override {
    console.append(line);
    console.push_back('\n');
  }
  void console_read_line() override { ++console_reads; }
  void error_write(std::string_view line) override {
    errors.append(line);
    errors.push_back('\n');
  }
  std::optional<std::string> read_file(const std::string& name) override {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::unique_ptr<LineSink> create_file(const std::string& name) override;
  bool replace_file(const std::string& name, std::string_view contents) override {
    if (fail_listing || unwritable.count(name) > 0) {
      errno = fail_listing ? EACCES : unwritable[name];
      return false;
    }
    written[name] = std::string(contents);
    ++replacements[name];
    return true;
  }
  std::map<std::string, int> replacements;      // replace_file calls, by name
  std::vector<std::string> status;              // status lines shown
  bool status_terminal = false;                 // status_write() answers as a terminal would
  bool status_write(std::string_view text) override {
    status.emplace_back(text);
    return status_terminal;
  }

  // Files that cannot be created or replaced, with the errno value that
  // write_problem() and a failed write give.
  std::map<std::string, int> unwritable;
  int write_problem(const std::string& name) override {
    auto it = unwritable.find(name);
    return it == unwritable.end() ? 0 : it->second;
  }
  // A directory holds the files of `files` and `written` under it; those
  // of `dirs` exist also when empty.
  std::set<std::string> dirs;
  std::optional<std::vector<std::string>> list_directory(const std::string& dir) override;

  const std::string& listing() { return written["kerbolta.imp"]; }
};

}  // namespace vq::testing
