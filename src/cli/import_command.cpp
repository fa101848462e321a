/*
 * Defines the import subcommand, which turns a piece list into the solver's input files. The
 * parser fills a shared ImportArgs, and after the parse the run function passes it to
 * tools::run_import, whose result is the exit status.
 */
#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <memory>

#include "cli/number_options.h"
#include "cli/output_options.h"
#include "run/system_platform.h"

namespace vq::cli {

Command import_command(CLI::App& app) {
  // The options keep references into this object and the run function reads it later, so both need
  // it to outlive this call.
  auto args = std::make_shared<tools::ImportArgs>();
  CLI::App* sub = app.add_subcommand("import", "Turn a piece list into the four input files of the solver");
  sub->footer(
      "Turn a piece list into the solver's input files in DIR: config-velquor.txt (defaults for the board "
      "size), qzpieces.txt (corners, border, inner pieces), qzhints.txt and order.txt.\n"
      "The list has one piece per line, four figures top right bottom left, 0 on the outer border, "
      "separated by blanks, tabs or commas; blank lines and # comments are skipped; the first line may "
      "hold a piece count, \"W H\", or a lone 0.\n"
      "The files are written as one set, through a temporary directory beside DIR: a refused list or a "
      "failed write leaves neither a directory nor part of a set behind. The command ends with the runs to "
      "start next: the exact search on boards up to about 10 x 10, the solver on every core with --best.");
  sub->add_option("LIST", args->list, "The piece list")->required();
  // Optional, unlike LIST: without it the files go to the current directory.
  sub->add_option("DIR", args->out.dir, "Directory for the input files (created when missing)")
      ->default_val(".");
  sub->add_option("--size", args->size,
                  "Board size WxH (columns x rows); default: from a \"W H\" first line or from the numbers "
                  "of corner, border and inner pieces");
  // Each --hint takes exactly one word, and TakeAll collects the words of repeated options.
  // Without the limit of one, an option holding a list would go on taking the words behind it,
  // LIST and DIR among them.
  sub->add_option("--hint", args->hints,
                  "A piece with a known place: PIECE,COL,ROW,ROT, where PIECE is the piece's number in the "
                  "list (1 = the first piece line, comments and a count line not counted), COL 1..W, ROW "
                  "1..H from the top-left corner, ROT 0..3 quarter turns clockwise of the piece as the list "
                  "gives it; repeatable, at most 11")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // No default is set here, so without the option the value stays as ImportArgs initialised it.
  sub->add_option("--shuffle", args->shuffle,
                  "Shuffle the pieces within corners, border and inner pieces and turn each at random, with "
                  "this seed, 0.." + std::to_string(ULONG_MAX) + " (for lists given in solved order)")
      ->check(whole_number(0, ULONG_MAX));
  add_output_options(sub, args->out);
  return {sub, [args] {
            SystemPlatform pf;
            return tools::run_import(pf, *args);
          }};
}

}  // namespace vq::cli
