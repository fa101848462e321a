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
#include <sys/file.h>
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

namespace {

// Standard output and standard error are the same terminal.
bool one_terminal() {
  struct stat out {}, err {};
  return isatty(STDOUT_FILENO) != 0 && isatty(STDERR_FILENO) != 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

}  // namespace

SystemPlatform::SystemPlatform(std::atomic<int>* broken_pipe)
    : broken_pipe_(broken_pipe), console_on_status_terminal_(one_terminal()) {}

bool SystemPlatform::console_on_status_terminal() { return console_on_status_terminal_; }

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

// Regular files only: a directory gives EISDIR, any other kind of file
// (a pipe, a device, a socket) EINVAL, so that nothing waits for a writer.
std::optional<std::string> SystemPlatform::read_file(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  auto fail = [fd](int err) {
    ::close(fd);
    errno = err;
    return std::nullopt;
  };
  struct stat sb {};
  if (::fstat(fd, &sb) != 0) return fail(errno);
  if (!S_ISREG(sb.st_mode)) return fail(S_ISDIR(sb.st_mode) ? EISDIR : EINVAL);
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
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

// Writes the temporary file NAME.tmp beside the target (same directory, so
// the rename stays on one file system), flushes it to disk and renames it
// over the target. The temporary file has one name for every writer, so a
// leftover of a process killed during a replacement is taken over and
// replaced by the next writer; an exclusive lock on it (flock, released by
// the kernel when a writer dies) keeps two writers, in this process or
// another, from writing it at once.
bool SystemPlatform::replace_file(const std::string& name, std::string_view contents) {
  const std::string tmp = name + ".tmp";
  int fd = -1;
  for (;;) {
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    // Still the file of that name? A writer that held the lock before may
    // have renamed it (or removed it) meanwhile: then open the name again.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(tmp.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      break;
    ::close(fd);
  }
  // Removes the temporary file while the lock is held, keeping errno.
  auto fail = [&](int err) {
    ::unlink(tmp.c_str());
    ::close(fd);
    errno = err;
    return false;
  };
  if (::ftruncate(fd, 0) != 0) return fail(errno);
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (std::rename(tmp.c_str(), name.c_str()) != 0) return fail(errno);
  // Closed after the rename: the lock is held until the name is free again.
  ::close(fd);
  return true;
}

// A file can be written when the name is not a directory and its directory
// takes a new file: a probe NAME.tmp.PID (of this process alone, so that it
// never meets replace_file's NAME.tmp) is created there and removed at once.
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
