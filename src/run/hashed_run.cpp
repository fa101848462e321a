/*
 * Runs the solver on an in-memory platform and hashes its output, feeding console and error lines
 * to one LineHash and file lines to another. The two hashes, the exit status and the work counts
 * are then joined as text and hashed again.
 */
#include "run/hashed_run.h"

#include "base/memory_platform.h"
#include "run/driver.h"

namespace vq {

namespace {

// Lines that show CPU seconds depend on the machine; they are left out.
bool shows_cpu_seconds(std::string_view line) {
  return line.find("Total CPU time elapsed in seconds") != std::string_view::npos;
}

// Hash of a stream of lines, each fed with its line end.
struct LineHash {
  uint64_t h = kFnvBasis;
  uint64_t lines = 0;
  void add(std::string_view line) {
    if (shows_cpu_seconds(line)) return;
    h = fnv1a(line, h);
    // The line end keeps the lines "ab", "c" apart from "a", "bc".
    h = fnv1a("\n", h);
    ++lines;
  }
};

// std::to_string of a double would give "12.000000"; the cast gives "12".
std::string count_text(double v) { return std::to_string(static_cast<int64_t>(v)); }

}  // namespace

HashedRun run_hashed(const std::map<std::string, std::string>& files, LocalTime time, double cpu_step) {
  MemoryPlatform pf;
  pf.files = files;
  pf.now = time;
  pf.cpu_step = cpu_step;
  pf.steady_wall = true;
  LineHash listing, console;
  HashedRun r;
  pf.on_console = [&](std::string_view line) {
    console.add(line);
    r.last_line = std::string(line);
  };
  pf.on_error = [&](std::string_view line) { console.add(line); };
  pf.on_file_line = [&](const std::string&, std::string_view line) { listing.add(line); };
  StatePtr st = make_state();
  const double t0 = pf.wall_seconds();
  // No seed is passed, so the generator is seeded from the platform's time of day, which is the
  // given time.
  r.status = run_program(pf, *st);
  r.seconds = pf.wall_seconds() - t0;
  r.tests = st->ntest;
  r.tally = st->tally;
  r.lines = listing.lines + console.lines;
  r.listing = listing.h;
  r.console = console.h;
  const RunTally& t = r.tally;
  r.hash = fnv1a("listing " + std::to_string(listing.h) + " console " + std::to_string(console.h) + " status " +
                 std::to_string(r.status) + " cycles " + count_text(t.placement.work) + " moves " +
                 count_text(t.annealing.work + t.kicks.work));
  return r;
}

}  // namespace vq
