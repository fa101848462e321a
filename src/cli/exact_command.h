// `velquor exact`: the complete depth-first search (src/exact/).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "base/platform.h"

namespace vq::cli {

// exact_command() (cli.h) registers the subcommand; its run() searches on
// the system platform, with Ctrl-C and SIGTERM ending the search with the
// figures so far.

// The whole subcommand on `pf`, as if `velquor exact <args>` had been given
// (for tests): usage errors give one line and the usage on pf's standard
// error and exit status 2.
int exact_main(Platform& pf, const std::vector<std::string>& args, const std::function<bool()>& interrupted = {});

}  // namespace vq::cli
