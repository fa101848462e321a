#include "run/system_platform.h"

#include "run/file_set.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace vq {

namespace {

class FileSink : public LineSink {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  ~FileSink() override {
    if (f_) std::fclose(f_);
  }
  bool write(std::string_view line) override {
    if (!f_) return false;
    if (std::fwrite(line.data(), 1, line.size(), f_) != line.size()) return false;
    return std::fputc('\n', f_) != EOF;
  }
  bool flush() override { return f_ && std::fflush(f_) == 0; }
  bool close() override {
    if (!f_) return true;
    bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
    ok = std::fclose(f_) == 0 && ok;
    f_ = nullptr;
    return ok;
  }

 private:
  std::FILE* f_;
};

}  // namespace

SystemPlatform::SystemPlatform(std::atomic<int>* broken_pipe) : broken_pipe_(broken_pipe) {}

SystemPlatform::~SystemPlatform() { std::fflush(stdout); }

LocalTime SystemPlatform::local_time() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return t;
}

double SystemPlatform::cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double SystemPlatform::wall_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double SystemPlatform::thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Carriage return, the text, then "erase to the end of the line".
bool SystemPlatform::status_write(std::string_view text) {
  if (isatty(STDERR_FILENO) == 0) return false;
  flockfile(stderr);
  std::fputc('\r', stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputs("\033[K", stderr);
  std::fflush(stderr);
  funlockfile(stderr);
  return true;
}

// Each line is flushed at once, also to a pipe or a file, so that a reader
// (`| tee`, `tail -f`) sees the progress as it happens. The stream lock keeps
// the line whole when several solvers write from their own threads.
// A write that finds the reader gone (EPIPE, with SIGPIPE ignored) asks the
// run to stop through the stop flag; other write errors of the console are
// not the run's concern.
void SystemPlatform::console_write(std::string_view line) {
  flockfile(stdout);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  const bool broken = std::fflush(stdout) != 0 && errno == EPIPE;
  if (broken) {
    // Lines that could not be written are dropped, not tried again.
    __fpurge(stdout);
    std::clearerr(stdout);
  }
  funlockfile(stdout);
  if (broken && broken_pipe_ != nullptr) {
    int none = 0;
    broken_pipe_->compare_exchange_strong(none, SIGPIPE);
  }
}

void SystemPlatform::console_read_line() {
  std::fflush(stdout);
  int ch;
  while ((ch = std::getchar()) != EOF && ch != '\n') {
  }
}

void SystemPlatform::error_write(std::string_view line) {
  std::fflush(stdout);
  flockfile(stderr);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  funlockfile(stderr);
}

std::optional<std::string> SystemPlatform::read_file(const std::string& name) {
  struct stat sb {};
  if (stat(name.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

std::unique_ptr<LineSink> SystemPlatform::create_file(const std::string& name) {
  struct stat sb {};
  if (lstat(name.c_str(), &sb) == 0) {
    if (S_ISDIR(sb.st_mode)) {
      errno = EISDIR;
      return nullptr;
    }
    if (std::remove(name.c_str()) != 0) return nullptr;
  }
  std::FILE* f = std::fopen(name.c_str(), "wx");
  if (!f) return nullptr;
  return std::make_unique<FileSink>(f);
}

// Writes a temporary file beside the target (same directory, so the rename
// stays on one file system), flushes it to disk and renames it over the target.
bool SystemPlatform::replace_file(const std::string& name, std::string_view contents) {
  std::string tmp = name + ".tmp." + std::to_string(static_cast<long>(getpid()));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = err;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(tmp.c_str(), name.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = err;
    return false;
  }
  return true;
}

// A file can be written when the name is not a directory and its directory
// takes a new file: a probe named like the temporary file of replace_file is
// created there and removed at once.
int SystemPlatform::write_problem(const std::string& name) {
  if (name.empty()) return ENOENT;
  struct stat sb {};
  if (stat(name.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode)) return EISDIR;
  const std::string probe = name + ".tmp." + std::to_string(static_cast<long>(getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    // EEXIST: a temporary file of this process is there, so the directory
    // takes files.
    return errno == EEXIST ? 0 : errno;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}

std::optional<std::vector<std::string>> SystemPlatform::list_directory(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  return names;
}

bool SystemPlatform::write_file_set(const std::string& dir, const FileSet& files, std::string& failed) {
  return vq::write_file_set(dir, files, failed);
}

}  // namespace vq
