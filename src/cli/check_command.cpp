// velquor check [DIR] [--board FILE]
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/cli.h"
#include "run/system_platform.h"
#include "tools/check.h"

namespace vq::cli {

Command check_command(CLI::App& app) {
  struct Args {
    std::string dir, board;
    CLI::Option* dir_opt = nullptr;
    CLI::Option* board_opt = nullptr;
  };
  auto args = std::make_shared<Args>();
  CLI::App* sub = app.add_subcommand("check", "Check that the last final list of a listing is a solution");
  sub->footer(
      "Check that the last final list of positions in DIR/kerbolta.imp is a solution of the\n"
      "puzzle in DIR (config-velquor.txt, qzpieces.txt, qzhints.txt): every piece used once,\n"
      "rotations for all cells such that every shared side matches and every border side\n"
      "shows 0, and every hint piece in its cell. The check has its own code, apart from\n"
      "the solver's. A final list names pieces, not their rotations: they are chosen for\n"
      "the whole board together, 0 on as many border sides as possible, then as many\n"
      "matched shared sides as possible. Prints the score (matched / all shared sides,\n"
      "for the best rotations found) and what is wrong. Exit status 0 for a complete\n"
      "valid solution, 1 otherwise or on bad input, 2 on a usage error.");
  args->dir_opt = sub->add_option("DIR", args->dir, "Directory of the run (default: the current directory)");
  args->board_opt = sub->add_option("--board", args->board,
                                    "Check this board file (\"# velquor board\", with its rotations) instead of "
                                    "the listing; the puzzle files come from DIR, or from the file's directory");
  return {sub, [args] {
            tools::CheckOptions opt;
            if (args->dir_opt->count()) opt.dir = args->dir;
            if (args->board_opt->count()) opt.board_file = args->board;
            SystemPlatform pf;
            return tools::run_check(pf, opt);
          }};
}

}  // namespace vq::cli
