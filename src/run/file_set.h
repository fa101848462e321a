// A set of files written as one (`velquor import` and `generate`): into a
// temporary directory first, then moved into place, so that a failure (a
// filling disk, a read-only directory) leaves neither a partial set nor an
// empty directory behind, and a rerun needs no --force.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/platform.h"

namespace vq {

// Writes one whole file at `path` (created new); false on failure with errno set.
using WholeFileWriter = std::function<bool(const std::string& path, std::string_view contents)>;
bool write_whole_file(const std::string& path, std::string_view contents);

// Writes `files` into `dir`. A missing `dir` is made as a temporary
// directory beside it (".NAME.tmp.PID"), filled and then renamed to `dir`;
// into an existing `dir` the files go through a temporary directory inside
// it and are renamed one by one over their names. On failure everything
// this call made is removed (the temporary directory, the parents it
// created) and `failed` names the path that could not be made, errno the
// reason. `write` writes each file (the system's by default; tests inject
// failures).
bool write_file_set(const std::string& dir, const Platform::FileSet& files, std::string& failed,
                    const WholeFileWriter& write = write_whole_file);

}  // namespace vq
