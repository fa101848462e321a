// velquor check [PATH] [-d DIR] [--board FILE] [--last]
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/cli.h"
#include "run/system_platform.h"
#include "tools/check.h"

namespace vq::cli {

Command check_command(CLI::App& app) {
  // Filled by the parser. The option pointers are kept beside the values because only they tell
  // whether an option was given; the App owns them, so it must outlive the returned Command.
  struct Args {
    std::string path, dir, board;
    bool last = false;
    CLI::Option* path_opt = nullptr;
    CLI::Option* dir_opt = nullptr;
    CLI::Option* board_opt = nullptr;
  };
  // CLI11 stores references to these fields and writes to them during the parse, after this
  // function has returned. Shared ownership, passed on to the run function below, keeps them
  // alive; a local Args would leave the references dangling.
  auto args = std::make_shared<Args>();
  CLI::App* sub = app.add_subcommand("check", "Check that the best final list of a run is a solution");
  sub->footer(
      "Check that a final list of positions of a run, or a board file, is a solution of\n"
      "the puzzle (config-velquor.txt, qzpieces.txt, qzhints.txt): every piece used once,\n"
      "rotations for all cells such that every shared side matches and every border side\n"
      "shows 0, and every hint piece in its cell. PATH is a directory, a listing of any\n"
      "name or a board file (default: the current directory). In a directory every\n"
      "kerbolta*.imp is read (kerbolta.imp and the kerbolta-K.imp of the jobs of a -j\n"
      "run); of all their final lists the best one is checked (most matched sides by the\n"
      "listing's own count, the first of equals), --last takes the last final list of\n"
      "the one listing instead. The first line names the file, the final list and, where\n"
      "the listing shows it, the test. The puzzle files come from -d DIR, or else from\n"
      "the directory PATH is or is in, read by the solver's rules (a hint a board cannot\n"
      "show is one warning line and left out). The check has its own code, apart from the\n"
      "solver's. A final list names pieces, not their rotations: they are chosen for\n"
      "the whole board together, 0 on as many border sides as possible, then as many\n"
      "matched shared sides as possible. Prints the score (matched / all shared sides,\n"
      "for the best rotations found) and what is wrong. Exit status 0 for a complete\n"
      "valid solution, 1 otherwise or on bad input, 2 on a usage error.");
  args->path_opt = sub->add_option("PATH", args->path,
                                   "Directory of the run, listing or board file (default: the current directory)");
  args->dir_opt = sub->add_option("-d,--dir", args->dir, "Directory of the puzzle files (default: PATH's directory)");
  args->board_opt = sub->add_option("--board", args->board,
                                    "Check this board file (\"# velquor board\", with its rotations); the puzzle "
                                    "files come from -d DIR, PATH, or the file's directory");
  // Nothing here excludes --last together with --board or PATH; all of them are handed on to
  // run_check as given.
  sub->add_flag("--last", args->last, "Check the last final list of the listing instead of the best one");
  // Runs only after a successful parse, so the values and counts read here are final.
  return {sub, [args] {
            tools::CheckOptions opt;
            // Only options that were given are copied, so the others keep the defaults of
            // CheckOptions. An argument given as an empty string still counts as given.
            if (args->path_opt->count()) opt.input = args->path;
            if (args->dir_opt->count()) opt.dir = args->dir;
            if (args->board_opt->count()) opt.board_file = args->board;
            opt.last = args->last;
            // Built without a stop flag, unlike the platform of a solver run: the check does not
            // go through with_run_signals.
            SystemPlatform pf;
            return tools::run_check(pf, opt);
          }};
}

}  // namespace vq::cli
