// `velquor import LIST [DIR]`.
#pragma once

#include "cli/cli.h"

namespace vq::cli {

Command add_import_command(CLI::App& app);

}  // namespace vq::cli
