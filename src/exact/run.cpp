/*
 * Drives one search from the parsed options to its files, console lines and exit status. run_exact
 * settles the schedule, the puzzle and the output names before it creates the listing, then hands
 * over to run_breaks or runs the complete search itself. In both, a monitor called during the
 * search asks a Watch whether to stop, writes the status line and offers boards to the BestKeeper.
 * When all solutions are counted without a limit, the worker threads write them as they are found,
 * under a mutex the monitor shares.
 */
#include "exact/run.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "base/board_sides.h"
#include "base/exit_status.h"
#include "base/file_fault.h"
#include "exact/breaks.h"
#include "exact/read_input.h"
#include "report/board_file.h"
#include "report/format.h"
#include "report/listing.h"

namespace vq::exact {

namespace {

// The switch has a case for every enumerator and no default, so a compiler that checks switches
// can point out an order added later; the last return serves only a value outside the enum.
const char* order_name(Order o) {
  switch (o) {
    case Order::kAuto: return "auto";
    case Order::kRows: return "rows";
    case Order::kSpiral: return "spiral";
    case Order::kBorderFirst: return "border-first";
    case Order::kColumns: return "columns";
    case Order::kSpiralBack: return "spiral-anticlockwise";
  }
  return "rows";
}

// snprintf cuts the text at 63 characters, so a huge value is shortened, not written past the
// buffer.
std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// 12345678 -> "12.3 M"
std::string scaled(double v) {
  // The result ends in a unit or a space, so that "nodes/s" can follow directly: 950 gives "950
  // nodes/s", 12345678 gives "12.3 Mnodes/s". The unit is chosen before rounding, so 999999 comes
  // out as "1000.0 k".
  if (v >= 1e9) return fixed(v / 1e9, 2) + " G";
  if (v >= 1e6) return fixed(v / 1e6, 1) + " M";
  if (v >= 1e3) return fixed(v / 1e3, 1) + " k";
  return fixed(v, 0) + " ";
}

// The run control's look at a search, the same for both searches: a signal
// or the time limit ends it (and it says which), and four times a second at
// most the status line is due.
struct Watch {
  // Held by reference: the function passed in must outlive the Watch. It may be empty, which means
  // no signal is looked for.
  const std::function<bool()>& interrupted;
  double time_limit = 0.0;
  bool by_signal = false, by_time = false;
  // Below zero by more than the interval, so that the first look, at about 0 seconds, already gets
  // a status line.
  double last_status = -1.0;

  // A signal is asked for first and so wins when the time limit has passed at the same look. The
  // flags are not cleared again, so reason() still answers after the search has returned. A limit
  // of 0 means none.
  bool stop(double now) {
    if (interrupted && interrupted()) by_signal = true;
    else if (time_limit > 0 && now >= time_limit) by_time = true;
    return by_signal || by_time;
  }
  // A true answer also starts the next quarter of a second, so ask only when the line is then
  // really written.
  bool status_due(double now) {
    if (now - last_status < 0.25) return false;
    last_status = now;
    return true;
  }
  // With neither flag set this still names the time limit, so the text means something only for a
  // search that was stopped.
  std::string reason() const { return by_signal ? "interrupted" : "time limit reached"; }
};

// A run of 0 seconds reports the rate 0 instead of dividing by zero. For example, 3000000 nodes in
// 2 s give "3000000 nodes, 1.5 Mnodes/s, 2.00 s".
std::string figures(uint64_t nodes, double seconds) {
  double rate = seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0;
  return std::to_string(nodes) + " nodes, " + scaled(rate) + "nodes/s, " + fixed(seconds, 2) + " s";
}

}  // namespace

std::vector<std::string> final_list_lines(const Puzzle& pz, const Cells& b) {
  std::vector<std::string> out;
  const std::string rule79(79, '=');
  int placed = 0;
  for (const auto& c : b) placed += c.piece >= 0;
  out.push_back(FreeLine().t(rule79));
  out.push_back(FreeLine().t("       FINAL LIST OF POSITIONS :"));
  out.push_back(FreeLine().t(rule79));
  out.insert(out.end(), {"", "", "", ""});
  out.push_back(FreeLine().t(" Total number of placed pieces :").i(placed));
  out.push_back("");
  out.push_back(FreeLine().t(" Table with all pieces :"));
  out.push_back("");
  out.push_back(FreeLine().t("        1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16"));
  out.push_back("");
  std::vector<FmtItem> items;
  for (int y = 1; y <= pz.ny; ++y) {
    // Starts each row afresh with its number; the nx labels follow, with 0 for an empty cell.
    items.assign(1, FmtItem(y));
    for (int x = 1; x <= pz.nx; ++x) {
      const Placement& p = b[static_cast<size_t>((y - 1) * pz.nx + (x - 1))];
      items.emplace_back(p.piece < 0 ? 0 : pz.labels[static_cast<size_t>(p.piece)]);
    }
    // The formatter returns a list, so a row that its layout spreads over several lines is taken
    // over whole.
    for (auto& l : format_lines(layouts::board_row, items.data(), static_cast<int>(items.size()))) out.push_back(l);
  }
  const SideCount sides = side_count(pz, b);
  out.push_back("");
  out.push_back(FreeLine().t("  Shared edges :").i(sides.matched));
  out.push_back(FreeLine().t("  Bad edges    :").i(sides.mismatched));
  out.push_back("");
  return out;
}

// `matched` is set to the count of matching shared sides of the same board. The fingerprint stays
// unset here: a caller that formats the file itself fills it in first, as board_file_text and
// run_breaks do.
BoardFile board_file_of(const Puzzle& pz, const Cells& b, const std::vector<std::string>& comments, int& matched) {
  BoardFile f;
  f.nx = pz.nx;
  f.ny = pz.ny;
  // Pieces go from 0-based to 1-based, which turns the -1 of an empty cell into 0; its rotation is
  // written as 0 too, whatever the cell holds.
  for (const auto& c : b) f.cells.push_back(BoardCell{c.piece + 1, c.piece < 0 ? 0 : c.rot});
  f.comments = comments;
  int total = 0;
  count_edges(pz, b, matched, total);
  return f;
}

// Labels and hints are left out, so a fingerprint made from the result is the same for two puzzles
// that differ only in those.
BoardPuzzle board_puzzle(const Puzzle& pz) {
  BoardPuzzle bp;
  bp.nx = pz.nx;
  bp.ny = pz.ny;
  bp.sides = pz.sides;
  return bp;
}

// The total comes from the size of the board alone, so a partial board is measured against the
// shared sides of a full one.
std::string board_file_text(const Puzzle& pz, const Cells& b, const std::vector<std::string>& comments) {
  int matched = 0;
  BoardFile f = board_file_of(pz, b, comments, matched);
  f.fingerprint = puzzle_fingerprint(board_puzzle(pz));
  return format_board_file(f, matched, shared_sides(pz.nx, pz.ny));
}

namespace {

// The search with breaks, after the listing's header: the improvements as
// they come, the best board, the summary lines. Returns the exit status and
// in `summary` the start of the console's summary line (empty after an
// error).
int run_breaks(Platform& pf, Out& out, const Puzzle& pz, const RunOptions& opt, const std::vector<int>& depths,
               BestKeeper* keeper, const std::string& listing_name, const std::string& board_name,
               const std::function<bool()>& interrupted, std::string& summary) {
  BreakOptions bo = opt.breaks;
  // The schedule speaks of cells the search fills itself, so hint cells do not count: a 16 by 16
  // board with 5 hints has 251.
  const int cells = pz.nx * pz.ny - static_cast<int>(pz.hints.size());
  // `depths` was parsed by run_exact and is empty when no schedule was given; the option's text
  // decides which of the two is used.
  bo.schedule = opt.schedule.empty() ? default_schedule(cells, bo.breaks) : depths;
  std::string sched;
  for (size_t i = 0; i < bo.schedule.size(); ++i) {
    if (i > 0) sched += ' ';
    sched += std::to_string(bo.schedule[i]);
  }
  std::string how = " Search with breaks: at most " + std::to_string(bo.breaks) + " mismatched sides, from the depths " +
                    sched + "; order " + order_name(bo.order) + ", " +
                    (bo.shuffle ? "seed " + std::to_string(bo.seed) : std::string("unshuffled")) + ", " +
                    (bo.restart_nodes ? "restart every " + std::to_string(bo.restart_nodes) + " nodes" : std::string("no restarts"));
  if (bo.parts > 1) how += ", part " + std::to_string(bo.part) + " of " + std::to_string(bo.parts);
  out.list(how);

  BreakSearch search(pz, bo);
  const BoardPuzzle bp = board_puzzle(pz);
  const int total = shared_sides(pz.nx, pz.ny);
  const int npuz = pz.nx * pz.ny;
  // The time limit and the times of the improvements count from here, after the search object has
  // been built.
  const double t0 = pf.wall_seconds();
  Watch watch{interrupted, opt.time_limit};
  uint64_t saved_version = 0;
  std::string fault;  // a board whose count disagrees with the search's, or a --best file that cannot be written
  // Every board written is counted again by the board file's own count
  // (the one `velquor check --board` reports) before it is written.
  auto checked = [&](const Cells& b, int score, const std::string& comment, BoardFile& f) {
    // Fills `f` and returns its count, or -1 with `fault` set. A negative score means there is no
    // score to compare with, as for a partial board, and the count is then returned as it is.
    int matched = 0;
    f = board_file_of(pz, b, {comment}, matched);
    const int counted = board_matched_sides(bp, f);
    if (score >= 0 && counted != score) {
      fault = "internal error: a board of score " + std::to_string(score) + " counts " + std::to_string(counted) +
              " matched sides; not written";
      return -1;
    }
    return counted;
  };
  // True means the search may go on. Without a keeper nothing is counted or written. After a fault
  // nothing more is offered, so the first message is the one reported at the end.
  auto offer = [&](const Cells& b, int score, const std::string& comment) {
    if (!keeper || !fault.empty()) return fault.empty();
    BoardFile f;
    const int matched = checked(b, score, comment, f);
    if (matched < 0) return false;
    if (keeper->offer(std::move(f), matched) == BestKeeper::Offer::kFailed) {
      fault = keeper->error();
      return false;
    }
    return true;
  };
  // `at` is the time of the monitor's look, not of the find, so improvements that arrive together
  // are listed with the same time.
  auto improved = [&](const Improvement& imp, double at) {
    out.both(" Score " + std::to_string(imp.score) + " of " + std::to_string(total) + " at " + fixed(at, 2) + " s, " +
             std::to_string(imp.nodes) + " nodes");
  };
  if (keeper && !keeper->note().empty()) out.both(" " + keeper->note());
  BreakMonitor monitor = [&](const BreakProgress& p, const std::vector<Improvement>& news) {
    const double now = pf.wall_seconds() - t0;
    for (const auto& imp : news) improved(imp, now);
    // Only the last improvement is offered, since it stands for the best board. This relies on
    // best_board() matching that score: `checked` counts the board again, and a difference ends
    // the search. News is handled before the stop test, so that a search ending at this look still
    // lists it.
    if (!news.empty() && !offer(search.best_board(), news.back().score, "best board of the search with breaks")) return false;
    if (watch.stop(now)) return false;
    if (watch.status_due(now)) {
      pf.status_write("nodes " + scaled(static_cast<double>(p.nodes)) + " " +
                      scaled(now > 0 ? static_cast<double>(p.nodes) / now : 0.0) + "nodes/s  best " +
                      (p.best_score < 0 ? std::string("-") : std::to_string(p.best_score)) + "/" + std::to_string(total) +
                      "  deepest " + std::to_string(p.deepest) + "/" + std::to_string(npuz) + "  " + fixed(now, 1) + " s");
      // Runs only when a status line is due, so a search that deepens quickly offers its partial
      // board at most four times a second.
      if (p.deepest_version != saved_version) {
        saved_version = p.deepest_version;
        if (!offer(search.deepest_board(), -1, "deepest partial board of the search with breaks")) return false;
      }
    }
    return true;
  };
  if (!search.hint_conflict().empty()) out.both(" The hints cannot be part of a solution: " + search.hint_conflict());
  BreakResult res = search.run(monitor);
  const double elapsed = pf.wall_seconds() - t0;
  pf.status_write("");
  for (const auto& imp : res.unreported) improved(imp, elapsed);
  // Offered again although the monitor may have done so: a board found after its last look would
  // otherwise not reach the keeper. The same goes for the deepest board, which the monitor offers
  // only with a status line.
  if (res.best_score >= 0) offer(res.best, res.best_score, "best board of the search with breaks");
  offer(res.deepest_board, -1, "deepest partial board of the search with breaks");
  if (res.best_score >= 0 && fault.empty()) {
    out.both("");
    out.both(final_list_lines(pz, res.best));
    BoardFile f;
    // A board that fails the recount leaves the board file untouched; the fault is then reported
    // below.
    if (checked(res.best, res.best_score, "search with breaks, best board", f) >= 0) {
      f.fingerprint = puzzle_fingerprint(bp);
      if (!pf.replace_file(board_name, format_board_file(f, res.best_score, total))) {
        // errno is copied before the message is built, because the calls that build it could
        // change it.
        const int err = errno;
        pf.error_write("velquor exact: " + file_fault("cannot write the board file", pf.file_path(board_name), err));
        // The listing is still open here. run_exact closes it when this function returns, and the
        // empty summary keeps it from writing a summary line.
        return kExitBadInput;
      }
    }
  }
  // Faults set while the monitor ran and those of the last offers meet here, before a result line
  // could claim success.
  if (!fault.empty()) {
    pf.error_write("velquor exact: " + fault);
    out.both(" Search ended: " + fault);
    return kExitBadInput;
  }
  const std::string part = bo.parts > 1 ? " in part " + std::to_string(bo.part) + " of " + std::to_string(bo.parts) : "";
  const std::string stop_reason = watch.reason();
  const bool stopped = res.outcome == Outcome::kStopped;
  // A complete board within the allowed breaks gives kExitSolved, even with mismatched sides left
  // or after a stop; only the wording of the line tells these apart.
  int status = kExitSolved;
  if (res.best_score >= 0) {
    // With 480 shared sides and a best score of 478 the line reads "478 of 480 (2 breaks)".
    std::string line = " Best score" + part + ": " + std::to_string(res.best_score) + " of " + std::to_string(total) + " (" +
                       std::to_string(total - res.best_score) + (total - res.best_score == 1 ? " break)" : " breaks)");
    // The first reason that holds is the one named: a stop comes before the target, and a full
    // score that was also the target is reported as the target reached.
    if (stopped) line += ", so far (" + stop_reason + ")";
    else if (res.target_reached) line += ", target " + std::to_string(bo.target) + " reached";
    else if (res.best_score == total) line += ", a solution";
    else line += ", no better board within the breaks and their schedule";
    out.both(line);
    out.both(" Best board: " + board_name);
  } else if (!stopped) {
    out.both(" no complete board" + part + " within " + std::to_string(bo.breaks) + " breaks and their schedule (" +
             std::to_string(res.nodes) + " nodes searched)");
    // Here the status speaks only for the breaks, the schedule and the part that were searched,
    // not for the puzzle as a whole.
    status = kExitNoSolution;
  } else {
    out.both(" No complete board found" + part + " (" + stop_reason + ")");
    status = kExitStopped;
  }
  out.both(" Deepest board: " + std::to_string(res.deepest) + " of " + std::to_string(npuz) + " cells");
  out.both(" Search: " + figures(res.nodes, elapsed) + ", " + std::to_string(std::max(1, bo.jobs)) +
           (bo.jobs == 1 ? " thread" : " threads") + ", " + std::to_string(res.restarts) + " restarts");
  if (res.best_score >= 0)
    summary = "best " + std::to_string(res.best_score) + " / " + std::to_string(total) + " matched sides" + part +
              (stopped ? " (" + stop_reason + ")" : "") + ", in " + pf.file_path(listing_name) + " and " +
              pf.file_path(board_name);
  else
    summary = (stopped ? "no complete board found" + part + " (" + stop_reason + ")"
                       : "no complete board within the breaks" + part) +
              "; deepest board " + std::to_string(res.deepest) + " of " + std::to_string(npuz) + " cells, in " +
              pf.file_path(listing_name);
  // The --best file can hold a better board than this run found, so its own count is given beside
  // the run's result.
  if (keeper) summary += "; " + keeper->path() + " keeps " + std::to_string(keeper->best()) + " / " + std::to_string(total);
  return status;
}

}  // namespace

// Returns kUsageError for a bad schedule or a clash of file names, kExitBadInput when the input or
// an output file fails, and otherwise the status that tells how the search ended.
int run_exact(Platform& pf, const RunOptions& opt, const std::function<bool()>& interrupted) {
  std::vector<int> depths;  // of the schedule given: a usage error before anything is read or written
  if (opt.with_breaks && !opt.schedule.empty()) {
    // An empty message means the schedule is good; `depths` then goes on to run_breaks, so the
    // text is parsed only once.
    if (const std::string err = parse_schedule(opt.schedule, opt.breaks.breaks, depths); !err.empty()) {
      pf.error_write("velquor exact: --break-schedule " + err);
      return vq::kUsageError;
    }
  }
  std::string error;
  std::optional<Puzzle> pz = read_puzzle(pf, opt.dir, error);
  if (!pz) {
    pf.error_write("velquor exact: " + error);
    return kExitBadInput;
  }
  // Parts run side by side as separate jobs: each keeps its own files.
  const Options& so = opt.search;
  std::string part_tag;
  // Part 2 of 8 gets the tag "-2-of-8" and so the listing "exact-2-of-8.imp"; an undivided search
  // has no tag and writes "exact.imp".
  if (so.parts > 1) {
    part_tag += '-';
    part_tag += std::to_string(so.part);
    part_tag += "-of-";
    part_tag += std::to_string(so.parts);
  }
  const std::string listing_name = path_in(opt.dir, std::string("exact").append(part_tag).append(".imp"));
  // A name given with -o is used as it stands, without the tag, so parts that run side by side
  // need a different -o each.
  const std::string board_name = opt.output.empty() ? path_in(opt.dir, std::string("exact-board").append(part_tag).append(".txt")) : opt.output;
  const std::string solutions_name = path_in(opt.dir, std::string("exact-solutions").append(part_tag).append(".txt"));
  // -o and --best name neither the listing nor the solution file nor an
  // input file of this run: the board would replace the one or be cut by
  // the other.
  {
    // The solution file counts as taken only in runs that write one. The message names the option,
    // so that the user knows which of the two paths to change.
    std::vector<std::pair<const char*, std::string>> given;  // option, path
    if (!opt.output.empty()) given.emplace_back("-o", opt.output);
    if (!opt.best.empty()) given.emplace_back("--best", opt.best);
    for (const auto& [option, path] : given) {
      std::string taken;
      if (same_path(path, listing_name))
        taken = "the listing " + listing_name;
      else if ((so.all || so.limit > 0) && same_path(path, solutions_name))
        taken = "the solution file " + solutions_name;
      else if (const std::string input = input_file_named(path, opt.dir); !input.empty())
        taken = "the input file " + input;
      if (!taken.empty()) {
        pf.error_write(std::string("velquor exact: ") + option + ": " + path + " is " + taken +
                       " of this run; name another file\nrun with --help for more");
        return kUsageError;
      }
    }
  }
  // Every output is checked before anything is written or searched.
  std::vector<std::pair<std::string, const char*>> outputs = {{listing_name, "cannot create the listing"},
                                                              {board_name, "cannot write the board file"}};
  // The condition must stay the same as that of `many` below; otherwise a long search could end
  // before an unwritable solution file is noticed.
  if (so.all || so.limit > 0) outputs.emplace_back(solutions_name, "cannot create the solution file");
  for (const auto& [name, what] : outputs)
    if (const int err = pf.write_problem(name); err != 0) {
      pf.error_write("velquor exact: " + file_fault(what, pf.file_path(name), err));
      return kExitBadInput;
    }
  // Opened before the listing is created, so a refused --best file ends the run before it starts a
  // new listing.
  std::unique_ptr<BestKeeper> keeper;
  if (!opt.best.empty()) {
    keeper = std::make_unique<BestKeeper>(pf, opt.best, opt.force_best);
    if (const std::string refusal = keeper->open(board_puzzle(*pz)); !refusal.empty()) {
      pf.error_write("velquor exact: " + refusal);
      return kExitBadInput;
    }
  }
  // The check above does not make this certain: the file system can change in between, so the
  // result is tested again.
  std::unique_ptr<LineSink> listing = pf.create_file(listing_name);
  if (!listing) {
    const int err = errno;
    pf.error_write("velquor exact: " + file_fault("cannot create the listing", pf.file_path(listing_name), err));
    return kExitBadInput;
  }
  Out out(pf);
  out.open_listing(std::move(listing), pf.file_path(listing_name));
  const int npuz = pz->nx * pz->ny;
  // With --all or --limit every solution found also goes into one file of
  // board files, each headed by its number: counting all (no limit) writes
  // each as it is found, a limit writes the solutions listed at the end.
  const bool many = so.all || so.limit > 0;
  // Without a limit the result records just one solution, so the others must be written as they
  // come. With --all and a limit of 5, the solutions come from `recorded` after the search.
  const bool streamed = so.all && so.limit == 0;
  std::unique_ptr<LineSink> solutions_file;
  if (streamed) {
    solutions_file = pf.create_file(solutions_name);
    if (!solutions_file) {
      const int err = errno;
      pf.error_write("velquor exact: " + file_fault("cannot create the solution file", pf.file_path(solutions_name), err));
      out.close_listing();
      return kExitBadInput;
    }
  }
  // Guards the solution file and the three variables below: worker threads change them in
  // on_solution while the calling thread reads the failure flag in the monitor.
  std::mutex solutions_mu;
  uint64_t solutions_written = 0;
  bool solutions_failed = false;
  // errno belongs to each thread, so the worker whose write failed keeps its value here for the
  // calling thread to report.
  int solutions_errno = 0;
  // `k` counts from 1. In a streamed file it is the order of finding, which can differ between
  // runs with several threads.
  auto solution_text = [&](const Cells& b, uint64_t k) {
    return board_file_text(*pz, b, {"solution " + std::to_string(k) + " of the exact search"});
  };
  // A copy, because the options passed in are const and the callback has to be added. The locals
  // the callback refers to are declared before the Search and so outlive it.
  Options search_options = so;
  if (streamed)
    search_options.on_solution = [&](const Cells& b) {
      // Held for the whole board, so that boards of different threads do not mix and their numbers
      // rise in file order.
      std::lock_guard<std::mutex> g(solutions_mu);
      // After a failed write the remaining finds are dropped; the monitor ends the search at its
      // next look.
      if (solutions_failed) return;
      const std::string text = solution_text(b, ++solutions_written);
      // An empty line separates two boards, so the first one gets none before it.
      bool ok = solutions_written == 1 || solutions_file->write("");
      // Hands the text over line by line without the newlines. The text must end in a newline: the
      // loop finishes when `at` lands on text.size(), one past the last newline.
      for (size_t at = 0; ok && at < text.size();) {
        const size_t end = text.find('\n', at);
        ok = solutions_file->write(std::string_view(text).substr(at, end - at));
        at = end + 1;
      }
      if (!ok) {
        solutions_failed = true;
        solutions_errno = errno;
      }
    };

  // CPU time is reported as the difference from here, so reading the input and opening the files
  // are not part of it.
  const double cpu0 = pf.cpu_seconds();
  const double wall0 = pf.wall_seconds();
  const LocalTime started = pf.local_time();
  try {
    write_banner(out);
    write_date_header(out, started);
    out.list(FreeLine().t(" Exact search, board").i(pz->nx).i(pz->ny).t(" pieces").i(npuz).t(" hints")
                 .i(static_cast<int>(pz->hints.size())));
    if (opt.with_breaks) {
      std::string summary;
      const int status = run_breaks(pf, out, *pz, opt, depths, keeper.get(), listing_name, board_name, interrupted, summary);
      // Closed on every normal return of run_breaks, with or without an error, and before the
      // console names the listing.
      out.close_listing();
      if (!summary.empty()) {
        char times[120];
        std::snprintf(times, sizeof times, "; %.1f s elapsed, %.1f s CPU; started %04d-%02d-%02d %02d:%02d:%02d",
                      pf.wall_seconds() - wall0, pf.cpu_seconds() - cpu0, started.year, started.month, started.day,
                      started.hour, started.minute, started.second);
        pf.console_write("velquor exact: " + summary + times);
      }
      return status;
    }
    std::string how = std::string(" Order ") + order_name(so.order) + ", " +
                      (so.all ? (so.limit > 0 ? "all solutions up to " + std::to_string(so.limit) : std::string("all solutions"))
                              : (so.limit > 1 ? "the first " + std::to_string(so.limit) + " solutions" : std::string("the first solution")));
    if (so.parts > 1) how += ", part " + std::to_string(so.part) + " of " + std::to_string(so.parts);
    out.list(how);

    Search search(*pz, search_options);
    const double t0 = pf.wall_seconds();
    Watch watch{interrupted, opt.time_limit};
    uint64_t saved_version = 0;
    // A board file that cannot be written ends the search (exit 1).
    auto save_best = [&](const Cells& b) {
      // Without a keeper there is nothing to save, which counts as success.
      if (!keeper) return true;
      int matched = 0;
      BoardFile f = board_file_of(*pz, b, {"deepest partial board of the exact search"}, matched);
      // The deepest board can be a solution, and its comment then says so. Both tests are needed:
      // on a board of one cell there are no shared sides, so an empty board would also match all
      // of them.
      const bool whole = std::all_of(b.begin(), b.end(), [](const auto& c) { return c.piece >= 0; });
      if (whole && matched == shared_sides(pz->nx, pz->ny)) f.comments = {"solution of the exact search"};
      return keeper->offer(std::move(f), matched) != BestKeeper::Offer::kFailed;
    };
    if (keeper && !keeper->note().empty()) out.both(" " + keeper->note());
    Monitor monitor = [&](const Progress& p) {
      double now = pf.wall_seconds() - t0;
      {
        // The lock covers only this look at the flag, so workers do not wait while a status line
        // or a board is written.
        std::lock_guard<std::mutex> g(solutions_mu);
        if (solutions_failed) return false;
      }
      if (keeper && keeper->failed()) return false;
      if (watch.stop(now)) return false;
      if (watch.status_due(now)) {
        pf.status_write("nodes " + scaled(static_cast<double>(p.nodes)) + " " +
                        scaled(now > 0 ? static_cast<double>(p.nodes) / now : 0.0) + "nodes/s  deepest " +
                        std::to_string(p.deepest) + "/" + std::to_string(npuz) + "  " + fixed(now, 1) + " s");
        // As in run_breaks, the deepest board is fetched and saved only when its version has
        // changed and a status line is due.
        if (p.deepest_version != saved_version) {
          saved_version = p.deepest_version;
          if (!save_best(search.deepest_board())) return false;
        }
      }
      return true;
    };
    // The search is run all the same, so that the result lines, the listing and the exit status
    // come about in the usual way.
    if (!search.hint_conflict().empty()) out.both(" The hints cannot be part of a solution: " + search.hint_conflict());
    Result res = search.run(monitor);
    // The workers see a signal at once, often before the monitor does.
    if (res.outcome == Outcome::kStopped && !watch.by_time && interrupted && interrupted()) watch.by_signal = true;
    const double elapsed = pf.wall_seconds() - t0;
    pf.status_write("");
    // The deepest board may be newer than the monitor's last look, so it is offered once more
    // before the results are listed.
    if (!save_best(res.deepest_board)) {
      pf.error_write("velquor exact: " + keeper->error());
      out.both(" Search ended: " + keeper->error());
      out.close_listing();
      return kExitBadInput;
    }

    // Any other order was already named at the head of the listing; with kAuto the one that
    // answered is known only now.
    if (so.order == Order::kAuto) out.list(std::string(" Cell order used: ") + order_name(search.order_used()));
    if (res.symmetry_broken)
      out.list(FreeLine().t(" Corner piece").i(pz->labels[static_cast<size_t>(res.symmetry_piece)])
                   .t(res.symmetry_factor == 4 ? " kept to the top-left corner (each solution once, not its 3 rotations)"
                                               : " kept to the top corners (each solution once, not its half turn)"));

    for (size_t i = 0; i < res.recorded.size(); ++i) {
      out.both("");
      if (res.recorded.size() > 1) out.both(FreeLine().t(" Solution").i(static_cast<int>(i + 1)));
      out.both(final_list_lines(*pz, res.recorded[i]));
    }
    if (!res.recorded.empty()) {
      std::vector<std::string> comments = {"exact search, first solution"};
      // The board file gets the first recorded solution only. Without a solution it is not
      // written, and a file already there stays as it is.
      if (!pf.replace_file(board_name, board_file_text(*pz, res.recorded.front(), comments))) {
        const int err = errno;
        pf.error_write("velquor exact: " + file_fault("cannot write the board file", pf.file_path(board_name), err));
        out.close_listing();
        return kExitBadInput;
      }
    }

    if (streamed) {
      std::lock_guard<std::mutex> g(solutions_mu);
      // Closing can fail where the writes succeeded, for instance when buffered lines no longer
      // fit on the disk, so it is treated like a failed write.
      if (!solutions_failed && !solutions_file->close()) {
        solutions_failed = true;
        solutions_errno = errno;
      }
      // A search that the monitor ended because of a failed write also arrives here, before a
      // count of solutions is printed.
      if (solutions_failed) {
        pf.error_write("velquor exact: " +
                       file_fault("cannot write the solution file", pf.file_path(solutions_name), solutions_errno));
        out.close_listing();
        return kExitBadInput;
      }
    } else if (many && !res.recorded.empty()) {
      std::string text;
      for (size_t i = 0; i < res.recorded.size(); ++i) {
        // Gives the same empty line between boards as the streamed file has.
        if (i > 0) text += '\n';
        text += solution_text(res.recorded[i], i + 1);
      }
      if (!pf.replace_file(solutions_name, text)) {
        const int err = errno;
        pf.error_write("velquor exact: " + file_fault("cannot write the solution file", pf.file_path(solutions_name), err));
        out.close_listing();
        return kExitBadInput;
      }
    }

    const std::string part = so.parts > 1 ? " in part " + std::to_string(so.part) + " of " + std::to_string(so.parts) : "";
    const std::string stop_reason = watch.reason();
    const bool complete = res.outcome == Outcome::kDone;
    int status;
    if (res.solutions > 0) {
      // With a limit of 5, five solutions are reported as "(limit reached)" and three as "(all)".
      // A search for one solution adds no such remark.
      std::string line = " Solutions" + part + ": " + std::to_string(res.solutions);
      if (!complete) line += " so far (" + stop_reason + ")";
      else if (so.all && so.limit == 0) line += " (all)";
      else if (so.all || so.limit > 1) line += res.solutions >= static_cast<uint64_t>(std::max<long long>(so.limit, 1)) ? " (limit reached)" : " (all)";
      // The count itself is not multiplied: 3 solutions with factor 4 stand for 12 boards when the
      // turned ones are included.
      if (res.symmetry_broken && many) line += ", times " + std::to_string(res.symmetry_factor) + " with the turned boards";
      out.both(line);
      if (many) out.both(" Every solution found, as board files: " + solutions_name);
      // One solution is enough for this status, even when the search was stopped before it had
      // finished.
      status = kExitSolved;
    } else if (complete) {
      // When the tree is divided this holds for the part searched only, which is why the part is
      // named in the line.
      out.both(" no solution exists" + part + " (" + std::to_string(res.nodes) + " nodes searched)");
      status = kExitNoSolution;
    } else {
      out.both(" No solution found" + part + " (" + stop_reason + ")");
      status = kExitStopped;
    }
    out.both(" Deepest board: " + std::to_string(res.deepest) + " of " + std::to_string(npuz) + " cells");
    out.both(" Search: " + figures(res.nodes, elapsed) + ", " + std::to_string(std::max(1, so.jobs)) +
             (so.jobs == 1 ? " thread" : " threads"));
    out.close_listing();

    // The summary: the best board and the files that hold it, the times.
    const int total = shared_sides(pz->nx, pz->ny);
    std::string sum = "velquor exact: ";
    if (res.solutions > 0) {
      // A solution matches every shared side, so the total stands in both places without a new
      // count.
      sum += "solved, " + std::to_string(total) + " / " + std::to_string(total) + " matched sides, in " +
             pf.file_path(listing_name) + " and " + pf.file_path(board_name);
      if (keeper && !keeper->kept_earlier()) sum += " and " + keeper->path();
      if (many) sum += " (every solution found in " + pf.file_path(solutions_name) + ")";
    } else {
      int deepest = 0;
      // Called only for the count of matched sides; the board file it returns is dropped.
      board_file_of(*pz, res.deepest_board, {}, deepest);
      sum += (complete ? "no solution exists" + part : "no solution found" + part + " (" + stop_reason + ")") +
             "; deepest board " + std::to_string(res.deepest) + " of " + std::to_string(npuz) + " cells, " +
             std::to_string(deepest) + " / " + std::to_string(total) + " matched sides, ";
      if (!keeper)
        sum += "not kept (--best FILE keeps it)";
      else if (keeper->kept_earlier())
        sum += "not kept";
      else
        sum += "in " + keeper->path();
    }
    if (keeper && keeper->kept_earlier())
      sum += "; " + keeper->path() + " keeps " + std::to_string(keeper->best()) + " / " + std::to_string(total) +
             " from an earlier run";
    char times[120];
    // The elapsed time ends with the search itself, while the CPU time also covers writing the
    // results.
    std::snprintf(times, sizeof times, "; %.1f s elapsed, %.1f s CPU; started %04d-%02d-%02d %02d:%02d:%02d", elapsed,
                  pf.cpu_seconds() - cpu0, started.year, started.month, started.day, started.hour, started.minute,
                  started.second);
    pf.console_write(sum + times);
    return status;
  } catch (const ListingError& e) {
    // A failed write to the listing arrives here from whichever step threw it, run_breaks
    // included. Files written before that step stay in place.
    pf.error_write(std::string("velquor exact: ") + e.what());
    return kExitBadInput;
  }
}

}  // namespace vq::exact
