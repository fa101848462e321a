// velquor view [PATH] [-o board.svg] [-d DIR] [--last]
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/cli.h"
#include "run/system_platform.h"
#include "tools/view.h"

namespace vq::cli {

// Parsing and running are separate: this call only registers the options, and the returned closure
// turns the parsed values into ViewOptions and draws the picture when the command is invoked.
Command view_command(CLI::App& app) {
  struct Args {
    std::string input, output, dir;
    bool last = false;
    // The option handles belong to the subcommand; they are kept to ask after parsing whether an
    // option was given, which the strings alone cannot tell from an empty value.
    CLI::Option* input_opt = nullptr;
    CLI::Option* output_opt = nullptr;
    CLI::Option* dir_opt = nullptr;
  };
  // Shared ownership gives the values a fixed address beyond this function. The options write into
  // them by reference and the returned closure holds the only lasting share, so the Command must
  // be kept until parsing is over.
  auto args = std::make_shared<Args>();
  CLI::App* sub = app.add_subcommand("view", "Draw a board as an SVG picture");
  sub->footer(
      "Draw a board as an SVG picture: a final list of positions of a run, or a board\n"
      "file (first line \"# velquor board\", as written by --best). PATH is a directory,\n"
      "a listing of any name or a board file (default: the current directory); in a\n"
      "directory every kerbolta*.imp is read (the listings of the jobs of a -j run too)\n"
      "and of all their final lists the best one is drawn (most matched sides by the\n"
      "listing's own count, the first of equals); --last draws the last final list of\n"
      "the one listing instead. A second line names the file, the final list and, where\n"
      "the listing shows it, the test. Each cell shows four triangles coloured by the\n"
      "figure on that side (border figure 0 grey) with the figure number and the piece\n"
      "label; sides that do not fit are marked red, hint cells framed black, empty cells\n"
      "hatched; the title is the score (matched / all shared sides). A final list names\n"
      "pieces, not their rotations: the rotations drawn, chosen for the whole board\n"
      "together, put 0 on as many border sides as possible and then match as many shared\n"
      "sides as possible. The puzzle files (config-velquor.txt, qzpieces.txt, qzhints.txt\n"
      "if present) are read from the input's directory, or from DIR, by the solver's rules\n"
      "(a hint a board cannot show is one warning line and left out).\n"
      "Exit status 0 when the picture is written, 1 on bad input, 2 on a usage error.");
  args->input_opt = sub->add_option("PATH", args->input,
                                    "Directory of the run, listing or board file (default: the current directory)");
  args->output_opt = sub->add_option("-o,--output", args->output, "Picture to write (default: board.svg beside the input); not a file read (usage error)");
  args->dir_opt = sub->add_option("-d,--dir", args->dir, "Directory of the puzzle files (default: the input's directory)");
  sub->add_flag("--last", args->last, "Draw the last final list of the listing instead of the best one");
  return {sub, [args] {
            tools::ViewOptions opt;
            // Only options that were given are copied; the others leave the defaults of
            // ViewOptions in place for run_view to resolve. "-o" with an empty string still counts
            // as given.
            if (args->input_opt->count()) opt.input = args->input;
            if (args->output_opt->count()) opt.output = args->output;
            if (args->dir_opt->count()) opt.dir = args->dir;
            opt.last = args->last;
            // Built without a stop flag, unlike the platform of a solver run. The status of
            // run_view becomes the result of the command.
            SystemPlatform pf;
            return tools::run_view(pf, opt);
          }};
}

}  // namespace vq::cli
