/*
 * Splits the path at its last slash so that file and directory are named apart.
 */
#include "base/file_fault.h"

#include <system_error>

namespace vq {

std::string file_fault(const std::string& what, const std::string& path, int err) {
  const size_t slash = path.find_last_of('/');
  std::string text = what + " ";
  if (slash == std::string::npos) {
    text += path + " in the current directory";
  } else {
    // A slash at 0, as in /x, would otherwise leave an empty directory name.
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    text += path.substr(slash + 1) + " in " + dir;
  }
  if (err != 0) text += ": " + std::system_category().message(err);
  return text;
}

}  // namespace vq
