/*
 * Prepares the files of a FakePlatform for tests that work on a finished run: load_run fills a
 * directory from test data, edit_file changes one loaded text in place, and line_of tells where a
 * text stands.
 */
#include "support/tool_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/puzzle_files.h"

namespace vq::testing {

void load_run(FakePlatform& pf, const std::string& data, const std::string& dir) {
  for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt"})
    pf.files[dir + "/" + f] = read_data(data + "/" + f);
  pf.files[dir + "/kerbolta.imp"] = read_data(data + "/expected_listing.txt");
}

void edit_file(FakePlatform& pf, const std::string& name, const std::string& from, const std::string& to) {
  std::string& text = pf.files[name];
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << name << " has no \"" << from << "\"";
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << name << " has \"" << from << "\" twice";
  text.replace(at, from.size(), to);
}

int line_of(const std::string& file_text, const std::string& text) {
  size_t at = file_text.find(text);
  if (at == std::string::npos) return 0;
  // Counts the newlines before the match, so text on the first line gives 1.
  return 1 + static_cast<int>(std::count(file_text.begin(), file_text.begin() + at, '\n'));
}

}  // namespace vq::testing
