// The check and view subcommands as the executable runs them: options,
// usage errors, and a whole run on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/puzzle_files.h"

namespace vq {
namespace {

int run_cli(std::vector<std::string> args) {
  args.insert(args.begin(), "velquor");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return cli::main(static_cast<int>(argv.size()), argv.data());
}

TEST(ToolCommands, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"check", "a", "b"}, {"check", "--board"}, {"view", "--bogus"}, {"view", "a", "b"}, {"view", "-o"}};
  for (const auto& c : cases) EXPECT_EQ(run_cli(c), cli::kUsageError) << c[0] << " " << c[1];
}

TEST(ToolCommands, HelpExitsWithZero) {
  EXPECT_EQ(run_cli({"check", "--help"}), 0);
  EXPECT_EQ(run_cli({"view", "--help"}), 0);
}

// A copy of a reviewed run in a temporary directory.
struct RunDir : ::testing::Test {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velquor_tool_commands_" + std::to_string(getpid()));
  void SetUp() override {
    std::filesystem::create_directories(dir);
    for (const char* f : {"config-velquor.txt", "qzpieces.txt", "qzhints.txt"})
      std::ofstream(dir / f, std::ios::binary) << testing::read_data(std::string("direct_solved/") + f);
    std::ofstream(dir / "kerbolta.imp", std::ios::binary) << testing::read_data("direct_solved/expected_listing.txt");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(RunDir, CheckAndViewOnRealFiles) {
  EXPECT_EQ(run_cli({"check", dir.string()}), 0);
  EXPECT_EQ(run_cli({"check", (dir / "nothing-here").string()}), 1);
  EXPECT_EQ(run_cli({"view", (dir / "kerbolta.imp").string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "board.svg"));
  EXPECT_EQ(run_cli({"view", (dir / "kerbolta.imp").string(), "-o", (dir / "other.svg").string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "other.svg"));
}

}  // namespace
}  // namespace vq
