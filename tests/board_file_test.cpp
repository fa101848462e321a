/*
 * Checks the text form of a board in memory, by formatting, parsing and comparing, and then the
 * replacement of files on the real file system. Each file-system test works in its own directory
 * under the system's temporary one, with the process id in its name so that test processes running
 * at once do not share it, and deletes it at the end. These tests look at the directory's entries
 * as well as the file's text, since a leftover temporary file would not show in the text.
 */
#include "report/board_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "run/system_platform.h"

namespace vq {
namespace {

TEST(BoardFile, RoundTrip) {
  BoardFile b;
  b.nx = 3;
  b.ny = 2;
  // Cells go row by row, so the fifth, 0/0, is the empty middle cell of row 2.
  b.cells = {{1, 0}, {5, 1}, {2, 1}, {3, 3}, {0, 0}, {4, 2}};
  b.comments = {"seed 12345", "test 17"};
  // The score is passed in, as the board has piece numbers but no figures to count; 7 is the
  // number of shared sides of a 3 x 2 board, 2 * 2 + 3 * 1.
  std::string text = format_board_file(b, 5, 7);
  EXPECT_EQ(text,
            "# velquor board\n# size 3 x 2\n# score 5 / 7\n# seed 12345\n# test 17\n3 2\n"
            "1/0 5/1 2/1\n3/3 0/0 4/2\n");
  std::string err;
  auto back = parse_board_file(text, err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->nx, 3);
  EXPECT_EQ(back->ny, 2);
  EXPECT_EQ(back->matched, 5);
  EXPECT_EQ(back->total, 7);
  // The size and score lines start with # too, but must not come back as comments.
  EXPECT_EQ(back->comments, b.comments);
  for (size_t i = 0; i < b.cells.size(); ++i) {
    EXPECT_EQ(back->cells[i].piece, b.cells[i].piece);
    EXPECT_EQ(back->cells[i].rotation, b.cells[i].rotation);
  }
}

TEST(BoardFile, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "line 1: no board size found"},
      {"# velquor board\nx y\n", "line 2: expected the board size \"W H\""},
      {"17 2\n", "line 1: board size out of range 1..16"},
      {"2 1\n1/0\n", "line 2: row 1 has 1 cells, expected 2"},
      {"2 1\n1/0 2/4\n", "line 2: cell 2 is not piece/rotation (rotation 0..3)"},
      {"2 1\n1/0 2-1\n", "line 2: cell 2 is not piece/rotation (rotation 0..3)"},
      {"2 2\n1/0 2/1\n", "line 3: the board has 1 rows, expected 2"},
      {"1 1\n1/0\n2/0\n", "line 3: more rows than the board has"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(parse_board_file(c.text, err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
  }
}

TEST(BoardFile, CrLfAndNoFinalNewline) {
  std::string err;
  auto b = parse_board_file("# velquor board\r\n1 2\r\n1/2\r\n3/1", err);
  ASSERT_TRUE(b) << err;
  // at() takes column, then row, both from 1, so this is the unterminated last line.
  EXPECT_EQ(b->at(1, 2).piece, 3);
  EXPECT_EQ(b->at(1, 1).rotation, 2);
}

TEST(SystemPlatformReplaceFile, ReplacesWholeAndLeavesNoTemporary) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vq_replace_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string name = (dir / "best.txt").string();
  SystemPlatform pf;
  ASSERT_TRUE(pf.replace_file(name, "first\n"));
  ASSERT_TRUE(pf.replace_file(name, "second\n"));
  std::ifstream in(name);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "second\n");
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  // A missing parent directory makes the call fail.
  EXPECT_FALSE(pf.replace_file((dir / "missing" / "x.txt").string(), "x"));
  fs::remove_all(dir);
}

// Gives an empty string when the file cannot be opened.
std::string read_whole(const std::string& name) {
  std::ifstream in(name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A writer killed during a replacement leaves NAME.tmp behind (here one
// that holds the lock and half a board when it dies); the next writer takes
// it over: the target is whole and nothing else is left in the directory.
TEST(SystemPlatformReplaceFile, TakesOverTheLeftoverOfAKilledWriter) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vq_leftover_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string name = (dir / "best.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open((name + ".tmp").c_str(), O_WRONLY | O_CREAT, 0644);
    ::flock(fd, LOCK_EX);
    const char half[] = "# velquor board\n4 4\n1/0 2/";
    // The size less 1 leaves out the terminating zero. _exit ends the child without running the
    // exit handlers it shares with the test runner.
    if (::write(fd, half, sizeof half - 1) < 0) _exit(1);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  // Once the child is reaped its lock is gone, as the kernel drops it with the last descriptor.
  // The check after this one makes sure there is a leftover to take over.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(fs::exists(name + ".tmp"));
  SystemPlatform pf;
  ASSERT_TRUE(pf.replace_file(name, "whole\n"));
  EXPECT_EQ(read_whole(name), "whole\n");
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"best.txt"});
  fs::remove_all(dir);
}

// Two writers of one file at the same time (each its own platform, as two
// processes would be) never mix their contents: a reader sees one whole
// version or the other.
TEST(SystemPlatformReplaceFile, TwoWritersAtOnceKeepTheFileWhole) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vq_writers_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string name = (dir / "best.txt").string();
  // Different letters and lengths make a mixed, cut or overlong text equal to neither version.
  const std::string a(200000, 'a'), b(100000, 'b');
  SystemPlatform first, second;
  // Written before the reader starts, since a file not yet there would read as empty and count as
  // a failure.
  ASSERT_TRUE(first.replace_file(name, a));
  std::atomic<bool> done{false};
  // The threads only count failures; the check comes after all are joined.
  std::atomic<int> failures{0};
  auto writer = [&](SystemPlatform& pf, const std::string& text) {
    for (int i = 0; i < 50; ++i)
      if (!pf.replace_file(name, text)) ++failures;
  };
  std::thread reader([&] {
    while (!done) {
      const std::string now = read_whole(name);
      if (now != a && now != b) ++failures;
    }
  });
  std::thread w1(writer, std::ref(first), std::cref(a)), w2(writer, std::ref(second), std::cref(b));
  w1.join();
  w2.join();
  // Set after both writers have ended, so the reader runs alongside every replacement.
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(fs::exists(name + ".tmp"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vq
