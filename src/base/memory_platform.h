// The in-memory platform of the tests, the benchmarks and `velquor bench`:
// input files from a map, console, standard error and created files kept
// (or handed line by line to a hook), a fixed time of day, a scripted CPU
// clock and a scripted or steady wall clock. Several instances run side by
// side; nothing is shared.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/platform.h"

namespace vq {

class MemoryPlatform : public Platform {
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
  bool steady_wall = false;                     // wall_seconds() reads the steady clock instead
  int console_reads = 0;
  bool fail_listing = false;                    // create_file fails
  long fail_after_lines = -1;                   // writes fail after this many lines
  std::map<std::string, long> fail_after_lines_of;  // the same for one file, by name
  std::set<std::string> fail_flush_of;          // files whose flush fails (ENOSPC), by name
  int replacements_left = -1;                   // replace_file fails after this many (-1: never)

  // Where lines go instead of being kept, for long runs (velquor bench
  // hashes them): when set, console, standard error and the lines of
  // created files are handed over and not kept in `console`, `errors` and
  // `written`.
  std::function<void(std::string_view)> on_console, on_error;
  std::function<void(const std::string& name, std::string_view line)> on_file_line;

  LocalTime local_time() override { return now; }
  double cpu_seconds() override {
    double v = cpu;
    cpu += cpu_step;
    return v;
  }
  double wall_seconds() override;
  void console_write(std::string_view line) override;
  void console_read_line() override { ++console_reads; }
  void error_write(std::string_view line) override;
  // Files that exist but cannot be read, with the errno value read_file()
  // gives (EACCES, EIO, ...).
  std::map<std::string, int> unreadable;
  std::optional<std::string> read_file(const std::string& name) override;
  std::unique_ptr<LineSink> create_file(const std::string& name) override;
  bool replace_file(const std::string& name, std::string_view contents) override;
  std::map<std::string, int> replacements;      // replace_file calls, by name
  std::vector<std::string> status;              // status lines shown
  bool status_terminal = false;                 // status_write() answers as a terminal would
  bool status_write(std::string_view text) override {
    status.emplace_back(text);
    return status_terminal;
  }
  bool console_terminal = true;                 // console lines go to the status line's terminal
  bool console_on_status_terminal() override { return console_terminal; }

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

}  // namespace vq
