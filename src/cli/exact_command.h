// `velquor exact`: the complete depth-first search (src/exact/).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "report/listing.h"

namespace vq::cli {

// Registers the subcommand on `app`; its run() searches on the system
// platform, with Ctrl-C and SIGTERM ending the search with the figures so
// far.
Command add_exact_command(CLI::App& app);

// The whole subcommand on `pf`, as if `velquor exact <args>` had been given
// (for tests): usage errors give one line and the usage on pf's standard
// error and exit status 2.
int exact_main(Platform& pf, const std::vector<std::string>& args, const std::function<bool()>& interrupted = {});

}  // namespace vq::cli
