// A set of input files written as one: a write that fails at any file
// (a filling disk) leaves the directory tree as it was, into a new
// directory with missing parents or into an existing one with older files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "run/file_set.h"
#include "support/temp_dir.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// Every entry under root with the contents of the files ("<dir>" for a directory).
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    if (e.is_directory()) {
      m[rel] = "<dir>";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      m[rel] = ss.str();
    }
  }
  return m;
}

using Root = testing::TempDir;

TEST(FileSet, AFailureAtAnyFileLeavesTheTreeAsItWas) {
  const Platform::FileSet files = {{"config-velquor.txt", "c\n"}, {"qzpieces.txt", "p\n"}, {"order.txt", "o\n"}};
  for (const bool existing : {false, true}) {
    for (size_t fail_at = 0; fail_at <= files.size(); ++fail_at) {  // fail_at == size: no failure
      SCOPED_TRACE(std::string(existing ? "existing" : "new") + " directory, failure at file " + std::to_string(fail_at));
      Root root;
      const fs::path dir = existing ? root.path / "puzzle" : root.path / "a" / "b" / "puzzle";
      if (existing) {
        fs::create_directories(dir);
        std::ofstream(dir / "qzpieces.txt") << "old pieces\n";
        std::ofstream(dir / "kerbolta.imp") << "an earlier listing\n";
      }
      const auto before = snapshot(root.path);
      size_t written = 0;
      WholeFileWriter writer = [&](const std::string& path, std::string_view text) {
        if (written++ == fail_at) {
          errno = ENOSPC;
          return false;
        }
        return write_whole_file(path, text);
      };
      std::string failed;
      const bool ok = write_file_set(dir.string(), files, failed, writer);
      if (fail_at < files.size()) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(failed, (dir / files[fail_at].first).string());
        EXPECT_EQ(snapshot(root.path), before);
      } else {
        ASSERT_TRUE(ok) << failed;
        auto after = snapshot(dir);
        for (const auto& [name, text] : files) EXPECT_EQ(after[name], text) << name;
        EXPECT_EQ(after.size(), files.size() + (existing ? 1 : 0)) << "a temporary file or directory left";
        if (existing) {
          EXPECT_EQ(after["kerbolta.imp"], "an earlier listing\n");
        }
      }
    }
  }
}

// A directory that cannot be made: its parent is a file.
TEST(FileSet, ADirectoryThatCannotBeMadeIsNamed) {
  Root root;
  std::ofstream(root.path / "plain") << "x\n";
  std::string failed;
  EXPECT_FALSE(write_file_set((root.path / "plain" / "puzzle").string(), {{"qzpieces.txt", "p\n"}}, failed));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(snapshot(root.path).size(), 1u);
}

}  // namespace
}  // namespace vq
