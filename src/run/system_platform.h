// The platform of a real run: local clock, process CPU time, standard
// streams and files in the current directory.
#pragma once

#include <atomic>

#include "report/listing.h"

namespace vq {

class SystemPlatform : public Platform {
 public:
  // `broken_pipe`, when not null, is the stop flag that a console write sets
  // to SIGPIPE when it finds the reader of standard output gone (EPIPE).
  explicit SystemPlatform(std::atomic<int>* broken_pipe = nullptr);
  ~SystemPlatform() override;
  LocalTime local_time() override;
  double cpu_seconds() override;
  double wall_seconds() override;
  double thread_cpu_seconds() override;
  bool status_write(std::string_view text) override;
  bool console_on_status_terminal() override;
  void console_write(std::string_view line) override;
  void console_read_line() override;
  void error_write(std::string_view line) override;
  std::optional<std::string> read_file(const std::string& name) override;
  std::unique_ptr<LineSink> create_file(const std::string& name) override;
  bool replace_file(const std::string& name, std::string_view contents) override;
  int write_problem(const std::string& name) override;
  std::optional<std::vector<std::string>> list_directory(const std::string& dir) override;
  // Through a temporary directory (run/file_set.h).
  bool write_file_set(const std::string& dir, const FileSet& files, std::string& failed) override;

 private:
  std::atomic<int>* broken_pipe_;
  bool console_on_status_terminal_;  // standard output and error are one terminal
};

}  // namespace vq
