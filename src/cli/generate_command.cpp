/*
 * Defines the generate subcommand, which makes a random puzzle with a known solution. The parser
 * fills a shared GenerateArgs, and after the parse the run function hands it to
 * tools::run_generate on the system platform.
 */
#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <memory>

#include "cli/number_options.h"
#include "cli/output_options.h"
#include "run/system_platform.h"

namespace vq::cli {

Command generate_command(CLI::App& app) {
  // Shared with the run function, because the options write into it after this function has
  // returned.
  auto args = std::make_shared<tools::GenerateArgs>();
  CLI::App* sub = app.add_subcommand("generate", "Make a random solvable puzzle: the four input files and its solution");
  sub->footer(
      "Make a random solvable puzzle in DIR: the four input files and solution.txt (a board file: piece "
      "numbers of qzpieces.txt with their rotations). Figures are drawn at random on a grid, the pieces "
      "shuffled and turned. The same options and seed always give the same puzzle.\n"
      "The files are written as one set, through a temporary directory beside DIR: refused options or a "
      "failed write leave neither a directory nor part of a set behind. The command ends with the runs to "
      "start next.");
  sub->add_option("DIR", args->out.dir, "Directory for the files (created when missing)")->required();
  sub->add_option("--size", args->size, "Board size WxH (columns x rows), 2..16 each")->required();
  // A 4x3 board has 2(4+3)-4 = 10 such sides, so with 12 figures at least two cannot appear.
  sub->add_option("--border-colours", args->border_colours,
                  "Number of figures on the sides between two border pieces; each of them appears, unless there are "
                  "fewer such sides (2(W+H)-4 on a WxH board)")
      ->check(whole_number(0, INT_MAX))
      ->required();
  // The same 4x3 board has 3*3 + 4*2 = 17 shared sides; less the 10 on the border, 7 remain.
  sub->add_option("--inner-colours", args->inner_colours,
                  "Number of figures on all other shared sides; each of them appears, unless there are fewer such "
                  "sides")
      ->check(whole_number(0, INT_MAX))
      ->required();
  sub->add_option("--hints", args->hints, "Number of inner pieces given as hints (0..11)")
      ->check(whole_number(0, INT_MAX))
      ->default_val(0);
  // The limit is put into the text from ULONG_MAX because the width of unsigned long differs
  // between platforms.
  sub->add_option("--seed", args->seed, "Seed of the random generator (0.." + std::to_string(ULONG_MAX) + ")")
      ->check(whole_number(0, ULONG_MAX))
      ->default_val(1);
  add_output_options(sub, args->out);
  return {sub, [args] {
            SystemPlatform pf;
            return tools::run_generate(pf, *args);
          }};
}

}  // namespace vq::cli
