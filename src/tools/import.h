// `velquor import`: a community piece list turned into the solver's four
// input files, and `velquor generate`: a random solvable puzzle.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "base/platform.h"
#include "tools/puzzle_files.h"

namespace vq::tools {

// Exit statuses of the tools (base/exit_status.h).
inline constexpr int kOk = kExitOk;
inline constexpr int kBadInput = kExitBadInput;
inline constexpr int kUsage = kUsageError;
// The line after the message of every usage error, of the command line
// and of the tools alike.
inline constexpr const char* kMoreHelp = "run with --help for more";

// Options shared by both commands: what goes into the written files.
struct OutputArgs {
  std::string dir = ".";
  std::string order = "rows";         // rows, spiral or border-first
  std::vector<std::string> settings;  // "name=value" for the configuration
  bool force = false;                 // replace existing files
};

struct ImportArgs {
  std::string list;                // the piece list
  std::string size;                // "WxH", empty = from the list
  std::vector<std::string> hints;  // "PIECE,COL,ROW,ROT", PIECE as numbered in the list
  std::optional<unsigned long> shuffle;  // shuffle and turn the pieces with this seed
  OutputArgs out;
};

struct GenerateArgs {
  std::string size;  // "WxH"
  int border_colours = 0, inner_colours = 0;
  int hints = 0;
  unsigned long seed = 1;
  OutputArgs out;
};

// Each writes its messages through the platform (console, standard error)
// and returns the exit status: kOk, kBadInput, or kUsage for a malformed
// option value.
int run_import(Platform& pf, const ImportArgs& args);
int run_generate(Platform& pf, const GenerateArgs& args);

// Shared by both: "WxH" as a board size 2..16 each way (UsageError).
void parse_size(const std::string& text, int& width, int& height);
// The four input files and `extra` ones, with the settings and the order
// choice applied and checked against the puzzle (UsageError).
Platform::FileSet puzzle_file_set(const OutputArgs& out, const Puzzle& p, const std::string& title,
                                  const Platform::FileSet& extra);
// Writes them into out.dir as one set and says so (ToolError).
void write_puzzle(Platform& pf, const OutputArgs& out, const Platform::FileSet& files);

}  // namespace vq::tools
