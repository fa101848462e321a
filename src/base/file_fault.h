// The one message for a file that cannot be created or written, used by
// every command and by the checks of output paths before a run: what was
// tried, the file, the directory it was to go in and the system's reason.
#pragma once

#include <string>

namespace vq {

// "cannot create the listing kerbolta.imp in runs/a: Permission denied";
// a path without a directory says "in the current directory". `what` is
// the action and the kind of file ("cannot create the listing"); `err` an
// errno value (0: no reason known, none is given).
std::string file_fault(const std::string& what, const std::string& path, int err);

}  // namespace vq
