// Command line of the executable. Without arguments the program runs exactly
// as the solver always has; every option and subcommand is reached only
// through arguments.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace vq::cli {

// A subcommand: its parser node and what to run when it was given.
struct Command {
  CLI::App* app = nullptr;
  std::function<int()> run;
};

// Subcommands, one file each: each adds itself to `app` and returns how to
// run it.
Command check_command(CLI::App& app);
Command view_command(CLI::App& app);

// Exit status of a usage error (unknown option, missing or malformed value).
inline constexpr int kUsageError = 2;

int main(int argc, char** argv);

}  // namespace vq::cli
