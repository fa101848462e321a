// Command line of the executable. Without arguments the program runs exactly
// as the solver always has; every option and subcommand is reached only
// through arguments.
#pragma once

#include <functional>
#include <string>

#include "base/exit_status.h"

namespace CLI {
class App;
class Error;
}

namespace vq::cli {

// A subcommand: its parser node and what to run when it was given.
struct Command {
  CLI::App* app = nullptr;
  std::function<int()> run;
};

// A usage error (unknown option, missing or malformed value) exits with
// kUsageError (base/exit_status.h).
using vq::kUsageError;

int main(int argc, char** argv);

// The two lines of a usage error: "<who>: <what is wrong>" and where to
// read more (the whole usage would push the error off a small screen).
std::string usage_error_text(const std::string& who, const CLI::Error& e);

// The subcommands, one file each: each adds itself to `app` and returns how
// to run it.
Command bench_command(CLI::App& app);
Command check_command(CLI::App& app);
Command exact_command(CLI::App& app);
Command view_command(CLI::App& app);
Command import_command(CLI::App& app);
Command generate_command(CLI::App& app);

}  // namespace vq::cli
