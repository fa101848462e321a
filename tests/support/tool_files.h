// Puzzle directories of tests/data loaded into a fake platform under a
// directory name, with the reviewed listing as the run's kerbolta.imp, and
// small edits of loaded files.
#pragma once

#include <string>

#include "support/fake_platform.h"

namespace vq::testing {

// Loads config-velquor.txt, qzpieces.txt, qzhints.txt and
// expected_listing.txt (as kerbolta.imp) of tests/data/<data> into
// `pf.files` under "<dir>/".
void load_run(FakePlatform& pf, const std::string& data, const std::string& dir);

// Replaces the one occurrence of `from` in the file; fails the test when it
// is not found exactly once.
void edit_file(FakePlatform& pf, const std::string& name, const std::string& from, const std::string& to);

// 1-based number of the line of the file that holds `text`, 0 if none.
int line_of(const std::string& file_text, const std::string& text);

}  // namespace vq::testing
