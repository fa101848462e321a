// Options shared by the commands that write a puzzle's input files.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "tools/import.h"

namespace vq::cli {

// The options write straight into `out` while the command line is parsed, so it has to stay alive
// and in place until then.
inline void add_output_options(CLI::App* sub, tools::OutputArgs& out) {
  sub->add_option("--order", out.order,
                  "Order in which the search visits the cells, from the corner at (1,1): rows (row by row), "
                  "spiral (clockwise rings inwards) or border-first (the border ring, then the inner cells row "
                  "by row)")
      ->default_val("rows");
  // Each --set takes exactly one value, so a positional argument after it is not swallowed;
  // TakeAll gathers the repeats, and "--set maxmoves=1e5 --set limref=180" leaves two entries in
  // out.settings.
  sub->add_option("--set", out.settings,
                  "Configuration item name=value replacing the default chosen for the board size, e.g. "
                  "--set maxmoves=1e5 --set limref=180 (items: title ncalc ntol cpumax maxmoves iverb pperm "
                  "damp nch nscar nlev2 xlev2 nlev3 xlev3 limref ncou nbi); repeatable")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  sub->add_flag("-f,--force", out.force, "Replace input files that exist in DIR");
}

}  // namespace vq::cli
