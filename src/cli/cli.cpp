/*
 * Entry point of the command line: picks between the plain run, a run with options and a
 * subcommand. Each subcommand adds its parser node and returns a Command; after the parse, the one
 * whose node was hit is run, and its result is the exit status.
 */
#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/run_options.h"
#include "run/driver.h"
#include "run/job_runner.h"
#include "run/signals.h"
#include "run/system_platform.h"
#include "tools/import.h"

#ifndef VELQUOR_VERSION
#define VELQUOR_VERSION "0.0.0"
#endif

namespace vq::cli {

namespace {

// The plain run: the solver in the current directory, ended in order by a
// signal like a run with options.
int solve_here() {
  return with_run_signals([](StopFlag& flag) {
    SystemPlatform pf(&flag);
    return run_plain(pf, &flag);
  });
}

}  // namespace

std::string usage_error_text(const std::string& who, const CLI::Error& e) {
  return who + ": " + e.what() + "\n" + tools::kMoreHelp;
}

int main(int argc, char** argv) {
  open_standard_descriptors();
  // No arguments: the parser is never built.
  if (argc <= 1) return solve_here();

  CLI::App app{"VELQUOR searches for solutions of square edge-matching puzzles.\n"
               "Without arguments it solves the puzzle in the current directory.",
               "velquor"};
  app.set_version_flag("-V,--version", std::string("velquor ") + VELQUOR_VERSION);
  // At most one subcommand, so the loop after the parse has no more than one to choose.
  app.require_subcommand(0, 1);
  RunOptions run_options;
  add_run_options(app, run_options);

  // Subcommands register here, one line each.
  std::vector<Command> commands;
  commands.push_back(bench_command(app));
  commands.push_back(check_command(app));
  commands.push_back(exact_command(app));
  commands.push_back(view_command(app));
  commands.push_back(import_command(app));
  commands.push_back(generate_command(app));

  // The help and version exceptions derive from ParseError in CLI11, so they must be caught before
  // it, or asking for help would end as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    std::printf("%s\n", e.what());
    return 0;
  } catch (const CLI::ParseError& e) {
    // Names the subcommand too, as in "velquor check: ...".
    std::string who = "velquor";
    for (const Command& c : commands)
      if (c.app->parsed()) who += " " + c.app->get_name();
    std::fprintf(stderr, "%s\n", usage_error_text(who, e).c_str());
    return kUsageError;
  }
  for (const Command& c : commands)
    if (c.app->parsed()) return c.run();
  return run_solver(run_options);
}

}  // namespace vq::cli
