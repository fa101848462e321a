// `velquor generate DIR --size WxH --border-colours B --inner-colours I`.
#pragma once

#include "cli/cli.h"

namespace vq::cli {

Command add_generate_command(CLI::App& app);

}  // namespace vq::cli
