// The platform services the program uses: clock, CPU time, console, files.
// Everything outside the process goes through Platform, so that tests can
// run whole programs in memory and several solvers can run side by side.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // Hands what was written so far to the file; false on failure.
  virtual bool flush() { return true; }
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
  // Contents of an input file, or nothing when it cannot be read; errno
  // then holds the system's reason, ENOENT when there is no such file (any
  // other value: it exists, or may exist, but cannot be read).
  virtual std::optional<std::string> read_file(const std::string& name) = 0;
  // Deletes the file if it exists and creates it new; null on failure.
  virtual std::unique_ptr<LineSink> create_file(const std::string& name) = 0;
  // Replaces the file with the given contents atomically: readers see the
  // old file or the whole new one, never a part. False on failure.
  virtual bool replace_file(const std::string& name, std::string_view contents) = 0;
  // The path that a name given to create_file or replace_file stands for,
  // for messages (a platform that puts files in a directory or renames
  // them says where); by default the name itself. After a failed
  // create_file or replace_file, errno holds the system's reason.
  virtual std::string file_path(const std::string& name) { return name; }
  // Writes a set of files (name in `dir`, contents) into `dir` as one:
  // either every file of the set is written, or none is and nothing new is
  // left behind (no partial set, no directory); `dir` and its parents are
  // created when missing, files of the set that exist are replaced. False on
  // failure, with `failed` the path that could not be written and errno the
  // system's reason. By default the files are replaced one by one.
  using FileSet = std::vector<std::pair<std::string, std::string>>;
  virtual bool write_file_set(const std::string& dir, const FileSet& files, std::string& failed) {
    for (const auto& [name, text] : files) {
      const std::string path = dir.empty() || dir == "." ? name : dir + "/" + name;
      if (!replace_file(path, text)) {
        failed = path;
        return false;
      }
    }
    return true;
  }
  // Seconds of a steady wall clock from any fixed origin: how long the
  // phases take (velquor bench) and the time limit of a run (--time-limit).
  // A platform without one keeps the default, a clock that stands still.
  virtual double wall_seconds() { return 0.0; }
  // CPU time of the calling thread, for a solver that runs beside others in
  // one process; by default the process CPU time.
  virtual double thread_cpu_seconds() { return cpu_seconds(); }
  // Shows `text` as a status line on standard error, in place of the one
  // shown before; an empty text clears it. Only on a terminal: returns
  // false, writing nothing, when standard error is not one.
  virtual bool status_write(std::string_view text) {
    (void)text;
    return false;
  }
  // Whether console lines (standard output) appear on the terminal that
  // shows the status line, so that the line must be cleared before them.
  // By default they do.
  virtual bool console_on_status_terminal() { return true; }
  // Whether the file `name` can be created or replaced: 0 when it can (its
  // directory takes a new file and the name is not a directory), otherwise
  // the errno value of the reason (EACCES, EROFS, ENOENT, ...). Leaves
  // nothing behind. The default answers that every file can be written.
  virtual int write_problem(const std::string& name) {
    (void)name;
    return 0;
  }
  // The names of the entries of directory `dir` ("" = the current one), in
  // no particular order; nothing when `dir` is not a directory that can be
  // read. The default knows no directory.
  virtual std::optional<std::vector<std::string>> list_directory(const std::string& dir) {
    (void)dir;
    return std::nullopt;
  }
};

}  // namespace vq
