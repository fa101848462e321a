// velquor view [LISTING|BEST_FILE] [-o board.svg] [-d DIR]
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/cli.h"
#include "run/system_platform.h"
#include "tools/view.h"

namespace vq::cli {

Command view_command(CLI::App& app) {
  struct Args {
    std::string input, output, dir;
    CLI::Option* input_opt = nullptr;
    CLI::Option* output_opt = nullptr;
    CLI::Option* dir_opt = nullptr;
  };
  auto args = std::make_shared<Args>();
  CLI::App* sub = app.add_subcommand("view", "Draw a board as an SVG picture");
  sub->footer(
      "Draw a board as an SVG picture: the last final list of positions of a listing\n"
      "(default kerbolta.imp), or a board file (first line \"# velquor board\", as written\n"
      "by --best). Each cell shows four triangles coloured by the figure on that side\n"
      "(border figure 0 grey) with the figure number and the piece label; sides that do\n"
      "not fit are marked red, hint cells framed black, empty cells hatched; the title\n"
      "is the score (matched / all shared sides). A final list names pieces, not their\n"
      "rotations: the rotations drawn, chosen for the whole board together, put 0 on as\n"
      "many border sides as possible and then match as many shared sides as possible.\n"
      "The puzzle files (config-velquor.txt, qzpieces.txt, qzhints.txt if present) are\n"
      "read from the input's directory, or from DIR.\n"
      "Exit status 0 when the picture is written, 1 on bad input, 2 on a usage error.");
  args->input_opt = sub->add_option("LISTING|BEST_FILE", args->input, "Listing or board file (default: kerbolta.imp)");
  args->output_opt = sub->add_option("-o,--output", args->output, "Picture to write (default: board.svg beside the input)");
  args->dir_opt = sub->add_option("-d,--dir", args->dir, "Directory of the puzzle files (default: the input's directory)");
  return {sub, [args] {
            tools::ViewOptions opt;
            if (args->input_opt->count()) opt.input = args->input;
            if (args->output_opt->count()) opt.output = args->output;
            if (args->dir_opt->count()) opt.dir = args->dir;
            SystemPlatform pf;
            return tools::run_view(pf, opt);
          }};
}

}  // namespace vq::cli
