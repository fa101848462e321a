/*
 * Reads test data from disk below VELQUOR_TEST_DATA, either into the in-memory files of a
 * FakePlatform or as the expected side of a text comparison. Both load_puzzle and
 * expect_matches_file go through read_data, so a missing file is reported as a test failure there.
 */
#include "support/puzzle_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vq::testing {

std::string read_data(const std::string& rel) {
  std::ifstream in(std::string(VELQUOR_TEST_DATA) + "/" + rel, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing test data " << rel;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void load_puzzle(FakePlatform& pf, const std::string& dir) {
  for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "order.txt"})
    pf.files[f] = read_data(dir + "/" + f);
}

void expect_matches_file(const std::string& actual, const std::string& rel) {
  std::string path = std::string(VELQUOR_TEST_DATA) + "/" + rel;
  if (std::getenv("VELQUOR_UPDATE_EXPECTED") != nullptr) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::string expected = read_data(rel);
  if (actual == expected) return;
  // report the first differing line
  std::istringstream a(actual), e(expected);
  std::string la, le;
  int line = 1;
  while (true) {
    bool ga = static_cast<bool>(std::getline(a, la));
    bool ge = static_cast<bool>(std::getline(e, le));
    if (!ga && !ge) break;
    if (!ga || !ge || la != le) {
      ADD_FAILURE() << rel << ": first difference at line " << line << "\n  expected: [" << (ge ? le : "<end>")
                    << "]\n  actual:   [" << (ga ? la : "<end>") << "]";
      return;
    }
    ++line;
  }
  // Reached when getline splits both texts into equal lines although the bytes differ, as with
  // "a\n" against "a", where one text lacks the final newline.
  ADD_FAILURE() << rel << ": differs (line ends)";
}

}  // namespace vq::testing
