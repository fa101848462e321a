/*
 * Defines the options of the exact search and turns them into the record that exact::run_exact
 * takes. define() binds the options to a shared Settings, the parse fills it, and finish() then
 * translates what the search cannot take as typed: the order name, the K/N part, a job count of 0
 * and the break settings. Two callers share these steps: exact_command() on the system platform
 * with signals, and exact_main() on a platform passed in. finish() must run after the parse, since
 * before it Settings holds only defaults.
 */
#include "cli/exact_command.h"

#include <CLI/CLI.hpp>

#include <memory>

#include "cli/cli.h"
#include "cli/number_options.h"
#include "run/job_runner.h"
#include "run/signals.h"
#include "exact/run.h"
#include "run/system_platform.h"

namespace vq::cli {

namespace {

// Most options write straight into `run`. The order and the part stay text until finish()
// translates them, and breaks_given records that --breaks was on the command line.
struct Settings {
  exact::RunOptions run;
  std::string order = "auto";
  std::string part;
  bool breaks_given = false;
};

// Adds the subcommand to `app` with its options bound to the fields of *s, so s must live until
// the parse is over. The callbacks below hold copies of the shared pointer, which keeps it alive
// as long as the options exist.
CLI::App* define(CLI::App& app, const std::shared_ptr<Settings>& s) {
  CLI::App* sub = app.add_subcommand(
      "exact", "Complete depth-first search: a solution, all solutions, or the proof that none exists");
  sub->footer(
      "Complete depth-first search: finds a solution, counts solutions, or proves that none exists.\n"
      "Reads config-velquor.txt (board size and ipuz; the search settings are not used), qzpieces.txt\n"
      "and qzhints.txt (optional; order.txt is not used), by the solver's rules and with its messages;\n"
      "a hint a board cannot show (off the board, rotation outside 0..3, a second hint of a piece or\n"
      "on a cell) is one warning line and left out. Writes the solution as the final list of\n"
      "positions (by piece labels) on the console and in exact.imp, and as a board file; with --all or\n"
      "--limit every solution found also goes into exact-solutions.txt (exact-solutions-K-of-N.txt with\n"
      "--part), one board file after the other, each headed \"# solution K\".\n"
      "On a board without hints one corner piece is kept to the top-left corner (square board) or to\n"
      "the top corners (other boards), so each solution is found once and not again turned.\n"
      "Exit status: 0 solution found, 1 bad input or unwritable output, 2 usage error,\n"
      "3 no solution exists (whole tree, or the part asked for, searched),\n"
      "4 stopped by --time-limit, Ctrl-C, SIGTERM, SIGHUP or a closed standard output before a solution\n"
      "was found (a further signal ends the program at once, exit 1, only when it is a Ctrl-C at the\n"
      "terminal or comes 1 s after the first).\n"
      "With --breaks: 0 a complete board was found (the best one is written), 3 the tree within the\n"
      "breaks and their schedule holds no complete board, 4 stopped before a complete board was found.");
  sub->add_option("-d,--dir", s->run.dir,
                  "Directory of the input files; exact.imp and the default board file are written there too")
      ->type_name("DIR");
  // IsMember turns any other word into a usage error, so finish() sees one of these six names.
  sub->add_option("--order", s->order,
                  "Cell order: rows (row by row), columns (column by column), spiral (rings from the outside in, "
                  "clockwise), spiral-anticlockwise, border-first (the outer ring, then the inner cells row by row), "
                  "or auto (the default: looking for solutions, several orders side by side until one answers: on "
                  "one thread rows, columns and both spirals taking turns, with -j N the same on one thread beside a "
                  "spiral search on N - 1, the first solution found; with --all, --part or --ordered: spiral; with --breaks: "
                  "rows)")
      ->check(CLI::IsMember({"auto", "rows", "spiral", "border-first", "columns", "spiral-anticlockwise"}))
      ->type_name("ORDER");
  sub->add_flag("--all", s->run.search.all,
                "Count every solution instead of stopping at the first one; every solution found is written to "
                "exact-solutions.txt in DIR as it is found (board files one after the other, each headed "
                "\"# solution K\"; with several threads in the order found)");
  sub->add_option("--limit", s->run.search.limit,
                  "Stop after K solutions (all of them are listed, and written to exact-solutions.txt in DIR as "
                  "board files one after the other)")
      ->check(whole_number(1, INT64_MAX))
      ->type_name("K");
  // 0 is a legal value here and is replaced by the number of cores in finish().
  sub->add_option("-j,--jobs", s->run.search.jobs, "Worker threads (0: one per core; default 1)")
      ->check(whole_number(0, 4096))
      ->type_name("N");
  sub->add_option("--part", s->part,
                  "Search only part K of N fixed parts of the tree (K = 1..N), e.g. for separate jobs on a cluster")
      ->type_name("K/N")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            // Digits only on both sides, so that no value wraps.
            const size_t slash = v.find('/');
            auto number = [](const std::string& t) {
              // At most five digits get through, so std::stoi can neither throw nor overflow: the
              // largest value is 99999. Signs, blanks and empty text give -1, which the range test
              // below refuses.
              if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) return -1;
              return std::stoi(t);
            };
            // Splits at the first slash. "3/8" gives 3 and 8; "/4" gives k = -1; "1/2/3" leaves
            // "2/3" for n, which is not all digits and gives -1.
            const int k = slash == std::string::npos ? -1 : number(v.substr(0, slash));
            const int n = slash == std::string::npos ? -1 : number(v.substr(slash + 1));
            // n is tested together with k, so "9/8" is refused although both are numbers in range.
            if (n < 1 || n > 65536 || k < 1 || k > n)
              return "expected K/N with 1 <= K <= N <= 65536, got " + v;
            // For CLI11 an empty string means the value is valid; any other text is the error
            // message.
            return {};
          },
          ""));
  sub->add_option("--time-limit", s->run.time_limit, "End the search after SECONDS of elapsed time (0: no limit)")
      ->check(seconds_value(true))
      ->type_name("SECONDS");
  sub->add_option("-o,--output", s->run.output, "Board file of the first solution (default exact-board.txt in DIR)")
      ->type_name("FILE");
  sub->add_option("--best", s->run.best,
                  "Keep the deepest partial board found so far in FILE (a board file, replaced atomically). A board "
                  "of this puzzle that FILE holds from an earlier run is replaced only by a better one; a FILE that "
                  "holds no board of this puzzle is refused (exit 1)")
      ->type_name("FILE");
  sub->add_flag("--force-best", s->run.force_best,
                "Replace a --best FILE that is not a board file or holds a board of another puzzle (a FILE that "
                "exists but cannot be read is refused all the same)");
  sub->add_flag("--any", s->run.search.any,
                "With several threads, stop at the first solution(s) any thread finds; otherwise the solutions "
                "reported are the first in the order of a one-thread search, the same for every number of threads");
  // A flag that clears a setting needs a callback, as binding the field would set it to true. The
  // count passed in is ignored, so repeating the flag changes nothing.
  sub->add_flag("--no-symmetry", [s](int64_t) { s->run.search.symmetry = false; },
                "Do not keep a corner piece to some corners: turned copies of a solution are found and counted too");
  sub->add_flag("--ordered", s->run.search.ordered,
                "With several threads and --order auto: search the spiral order alone and report its first "
                "solution in tree order, the same for every number of threads (instead of several orders side by "
                "side, the first solution found)");
  // The pointer is kept because the options after it are tied to this one: giving any of them
  // without --breaks is a usage error through needs(). K starts at 1, so --breaks 0 is refused and
  // does not mean a plain search.
  auto* breaks = sub->add_option("--breaks", s->run.breaks.breaks,
                                 "Search with breaks: the best complete board with at most K mismatched shared sides "
                                 "(each only from the depth the schedule gives), instead of a solution; border sides "
                                 "always show 0. Ends at --time-limit, Ctrl-C, --target, or when no better board is left "
                                 "in the tree. Writes the best board to the board file (and --best); one line each time "
                                 "the best improves: score, seconds, nodes")
                     ->check(CLI::Range(1, 1000))
                     ->type_name("K");
  sub->add_option("--break-schedule", s->run.schedule,
                  "With --breaks: the least depth (pieces placed, hints not counted) of the 1st, 2nd, ... break, "
                  "e.g. 150,170,180 or 150+6 (150, then one every 6 cells) or 120,150+4; default: the first at 78 % "
                  "of the cells to place, then one more at every further cell")
      ->needs(breaks)
      ->type_name("DEPTHS");
  sub->add_option("--target", s->run.breaks.target, "With --breaks: stop at the first board scoring at least S")
      ->needs(breaks)
      ->check(CLI::Range(1, 1000000))
      ->type_name("S");
  sub->add_option("--restart-nodes", s->run.breaks.restart_nodes,
                  "With --breaks: a thread starts its subtree again, freshly shuffled, after N times the next term of "
                  "the Luby sequence 1 1 2 1 1 2 4 ... nodes (0: never; default " +
                      std::to_string(exact::kDefaultRestartNodes) + ")")
      ->needs(breaks)
      ->type_name("N");
  // By the formula in the help, seed 1 starts thread 1 at 1 + 1 = 2 and thread 2 at 1 + 1000004 =
  // 1000005. The upper bound of 2^62 leaves room in 64 bits for the term added per thread.
  sub->add_option("--seed", s->run.breaks.seed,
                  "With --breaks: candidate orders are shuffled from S (default 1); thread j (1..N) draws from the "
                  "minimal standard generator started at 1 + (S + 1000003 (j - 1)) mod (2^31 - 2)")
      ->needs(breaks)
      ->check(CLI::Range(uint64_t{0}, uint64_t{1} << 62))
      ->type_name("S");
  // CLI11 calls this for each value of --breaks during the parse, so the mark is set before
  // finish() reads it.
  breaks->each([s](const std::string&) { s->breaks_given = true; });
  // get_option throws for a name not yet added, so these three lines must come after the
  // definitions of --all, --limit and --any. CLI11 applies an exclusion both ways, whichever
  // option comes first.
  breaks->excludes(sub->get_option("--all"));
  breaks->excludes(sub->get_option("--limit"));
  breaks->excludes(sub->get_option("--any"));
  return sub;
}

// Works on a copy, so the parsed Settings stay as they are and a second call gives the same
// result.
exact::RunOptions finish(const Settings& s) {
  exact::RunOptions r = s.run;
  // The last branch takes "auto", the only name the parser lets through that is not compared here.
  if (s.order == "rows") r.search.order = exact::Order::kRows;
  else if (s.order == "spiral") r.search.order = exact::Order::kSpiral;
  else if (s.order == "border-first") r.search.order = exact::Order::kBorderFirst;
  else if (s.order == "columns") r.search.order = exact::Order::kColumns;
  else if (s.order == "spiral-anticlockwise") r.search.order = exact::Order::kSpiralBack;
  else r.search.order = exact::Order::kAuto;
  // The validator has already checked the form, so both numbers are read: "3/8" sets part 3 and
  // parts 8. Without --part the defaults stay.
  if (!s.part.empty()) std::sscanf(s.part.c_str(), "%d/%d", &r.search.part, &r.search.parts);
  // Must come before the block below, which copies the job count; otherwise a search with breaks
  // would be handed 0.
  if (r.search.jobs == 0) r.search.jobs = available_cores();
  // The search with breaks has a settings record of its own, so the shared options are copied into
  // it.
  if (s.run.breaks.breaks > 0 && s.breaks_given) {
    r.with_breaks = true;
    // "auto" becomes rows here, while an order named by the user is kept; r.search.order itself
    // does not change.
    r.breaks.order = r.search.order == exact::Order::kAuto ? exact::Order::kRows : r.search.order;
    r.breaks.jobs = r.search.jobs;
    r.breaks.part = r.search.part;
    r.breaks.parts = r.search.parts;
  }
  return r;
}

}  // namespace

Command exact_command(CLI::App& app) {
  auto s = std::make_shared<Settings>();
  CLI::App* sub = define(app, s);
  // The Command holds its own share of the settings, which the parse fills between this return and
  // the call.
  return Command{sub, [s] {
                   return with_run_signals([&s](StopFlag& flag) {
                     SystemPlatform pf(&flag);
                     exact::RunOptions r = finish(*s);
                     // The same flag reaches the search in two ways: as a pointer in its options
                     // and through the function passed to run_exact. It belongs to
                     // with_run_signals, so neither may be used after this call.
                     r.search.stop_flag = &flag;
                     return exact::run_exact(pf, r, [&flag] { return flag.load() != 0; });
                   });
                 }};
}

// Parses with an App of its own and writes help and errors through `pf`. Interruption comes only
// from `interrupted`; no stop flag is set in the search options here.
int exact_main(Platform& pf, const std::vector<std::string>& args, const std::function<bool()>& interrupted) {
  CLI::App app{"velquor", "velquor"};
  auto s = std::make_shared<Settings>();
  define(app, s);
  // The subcommand's name goes in front, so empty `args` still select it and run a search with the
  // defaults.
  std::vector<std::string> argv = {"exact"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::reverse(argv.begin(), argv.end());  // CLI11 takes the arguments last-first
  try {
    app.parse(argv);
  } catch (const CLI::CallForHelp&) {
    // Caught before ParseError, its base class, so that a request for help returns 0.
    pf.console_write(app.help());
    return 0;
  } catch (const CLI::ParseError& e) {
    pf.error_write(usage_error_text("velquor exact", e));
    return kUsageError;
  }
  return exact::run_exact(pf, finish(*s), interrupted);
}

}  // namespace vq::cli
