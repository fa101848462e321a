/*
 * Writes a group of files through a temporary directory and renames them into place.
 * write_file_set picks where that directory goes, fills it through the given writer, then renames
 * either the whole directory or each file in turn. Its failures go through fail, which has Undo
 * clear up and leaves errno at the cause.
 */
#include "run/file_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vq {

namespace fs = std::filesystem;

bool write_whole_file(const std::string& path, std::string_view contents) {
  // O_EXCL makes an existing path an error, so nothing is overwritten here.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  // write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at offset 4
  // with 6 left. Empty contents skip the loop and leave an empty file.
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return false;
  }
  return ::close(fd) == 0;
}

namespace {

// Removes what the set writer made, keeping errno (the reason of the failure).
struct Undo {
  fs::path tmp;                  // the temporary directory, when made
  std::vector<fs::path> parents;  // directories made for it, innermost last
  void run() const {
    const int err = errno;
    std::error_code ec;
    if (!tmp.empty()) fs::remove_all(tmp, ec);
    // Innermost first, since a parent can be removed only once its child is gone.
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) fs::remove(*it, ec);  // only when empty
    errno = err;
  }
};

bool fail(const Undo& undo, std::string& failed, const std::string& what, int err) {
  failed = what;
  // Set before undo.run, which saves this value and restores it after the removals.
  errno = err;
  undo.run();
  return false;
}

}  // namespace

bool write_file_set(const std::string& dir_name, const Platform::FileSet& files, std::string& failed,
                    const WholeFileWriter& write) {
  const fs::path dir = dir_name.empty() ? fs::path(".") : fs::path(dir_name);
  const std::string pid = std::to_string(static_cast<long>(::getpid()));
  std::error_code ec;
  const bool exists = fs::is_directory(dir, ec);
  Undo undo;
  fs::path tmp, target = dir;
  if (!target.has_filename()) target = target.parent_path();  // "a/b/" names a/b
  if (exists) {
    tmp = dir / (".velquor-set.tmp." + pid);
  } else {
    const fs::path parent = target.parent_path();
    // The parents that are missing, outermost first.
    std::vector<fs::path> missing;
    // For "x/y/out" with no x, the walk meets x/y and then x; inserting at the front leaves x
    // before x/y, the order mkdir needs.
    for (fs::path p = parent; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) missing.insert(missing.begin(), p);
    for (const fs::path& p : missing) {
      if (::mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) return fail(undo, failed, p.string(), errno);
      undo.parents.push_back(p);
    }
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp.";
    name += pid;
    tmp = (parent.empty() ? fs::path(".") : parent) / name;
  }
  fs::remove_all(tmp, ec);  // a leftover of an earlier process with this number
  if (::mkdir(tmp.c_str(), 0777) != 0) {
    // Into an existing directory it is its first file that cannot be written.
    const std::string what = exists && !files.empty() ? (dir / files.front().first).string() : dir.string();
    return fail(undo, failed, what, errno);
  }
  // Recorded only once mkdir has succeeded, so that undo has no temporary directory to remove
  // before then.
  undo.tmp = tmp;
  for (const auto& [name, text] : files)
    if (!write((tmp / name).string(), text)) return fail(undo, failed, (dir / name).string(), errno);
  if (!exists) {
    if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail(undo, failed, dir.string(), errno);
    return true;
  }
  // All contents are written by now, so a failed write has left the old files untouched.
  for (const auto& [name, text] : files)
    if (std::rename((tmp / name).c_str(), (dir / name).c_str()) != 0)
      return fail(undo, failed, (dir / name).string(), errno);
  ::rmdir(tmp.c_str());
  return true;
}

}  // namespace vq
