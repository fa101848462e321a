// The check and view subcommands as the executable runs them: options,
// usage errors, and a whole run on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

// Builds an argv for cli::main. The program name is inserted before any pointer is taken, since an
// insert can move the strings, and args is held by value so that argv can point into writable
// buffers that live through the call.
int run_cli(std::vector<std::string> args) {
  args.insert(args.begin(), "velquor");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return cli::main(static_cast<int>(argv.size()), argv.data());
}

TEST(ToolCommands, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"check", "a", "b"}, {"check", "--board"}, {"view", "--bogus"}, {"view", "a", "b"}, {"view", "-o"}};
  // Each case has at least two words, so c[1] exists for the message.
  for (const auto& c : cases) EXPECT_EQ(run_cli(c), cli::kUsageError) << c[0] << " " << c[1];
}

TEST(ToolCommands, HelpExitsWithZero) {
  EXPECT_EQ(run_cli({"check", "--help"}), 0);
  EXPECT_EQ(run_cli({"view", "--help"}), 0);
}

// An import or generate that is refused leaves no output directory behind:
// it is made only once the input is accepted. Files that exist are kept
// without --force, and the directory holding them stays as it was.
TEST(ToolCommands, RefusedImportOrGenerateMakesNoDirectory) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's directories.
  const fs::path root = fs::temp_directory_path() / ("velquor_refused_" + std::to_string(getpid()));
  fs::create_directories(root);
  // Two levels are missing here, so looking for root / "new" also catches a parent directory made
  // on the way to puzzle.
  const std::string out = (root / "new" / "puzzle").string();
  std::ofstream(root / "bad.txt") << "0 0 1 2\n1 2 3\n";
  const std::string list = VELQUOR_TEST_DATA "/../../examples/lists/em_7_3_6.txt";
  const std::vector<std::vector<std::string>> refused = {
      {"import", (root / "missing.txt").string(), out},
      {"import", (root / "bad.txt").string(), out},
      {"import", list, out, "--hint", "1,9,9,0"},
      {"import", list, out, "--set", "nch=0"},
      {"generate", out, "--size", "4x4", "--border-colours", "2", "--inner-colours", "30"},
  };
  for (const auto& args : refused) {
    EXPECT_NE(run_cli(args), 0) << args[0] << " " << args[1];
    EXPECT_FALSE(fs::exists(root / "new")) << args[0] << " " << args.back();
  }
  const std::vector<std::string> gen = {"generate", out, "--size", "4x4", "--border-colours", "2", "--inner-colours", "3"};
  ASSERT_EQ(run_cli(gen), 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
  // A directory iterator gives names in no fixed order, so they are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"config-velquor.txt", "order.txt", "qzhints.txt", "qzpieces.txt", "solution.txt"}));
  EXPECT_EQ(run_cli({"import", list, out}), 1);  // the files exist
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 5);
  EXPECT_EQ(run_cli({"import", list, out, "--force"}), 0);
  // Import does not write a solution.txt, so the five files are its own four and the one left by
  // generate; a sixth would be a leftover.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 5) << "a temporary file left";
  fs::remove_all(root);
}

// A copy of a reviewed run in a temporary directory.
struct RunDir : ::testing::Test {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velquor_tool_commands_" + std::to_string(getpid()));
  void SetUp() override {
    std::filesystem::create_directories(dir);
    // The listing goes in under the name kerbolta.imp, beside the three input files it belongs to,
    // because check is given only the directory.
    for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt"})
      std::ofstream(dir / f, std::ios::binary) << testing::read_data(std::string("direct_solved/") + f);
    std::ofstream(dir / "kerbolta.imp", std::ios::binary) << testing::read_data("direct_solved/expected_listing.txt");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(RunDir, CheckAndViewOnRealFiles) {
  EXPECT_EQ(run_cli({"check", dir.string()}), 0);
  // A directory that does not exist gives 1, apart from the status for wrong usage.
  EXPECT_EQ(run_cli({"check", (dir / "nothing-here").string()}), 1);
  EXPECT_EQ(run_cli({"view", (dir / "kerbolta.imp").string()}), 0);
  // Without -o the picture is written beside the listing, not in the working directory.
  EXPECT_TRUE(std::filesystem::exists(dir / "board.svg"));
  EXPECT_EQ(run_cli({"view", (dir / "kerbolta.imp").string(), "-o", (dir / "other.svg").string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "other.svg"));
}

}  // namespace
}  // namespace vq
