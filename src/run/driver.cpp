/*
 * Runs the solver from start-up to exit status. The function run loads the inputs, opens the
 * listing, reads the puzzle and sets the seed, then repeats begin_test and run_test on one State
 * until a solution, the test limit or the CPU budget ends the loop. Other endings arrive as
 * exceptions, which run_program turns into an exit status, closing the listing on the way where it
 * can.
 */
#include "run/driver.h"

#include <cerrno>
#include <new>

#include "base/exit_status.h"
#include "base/file_fault.h"

#include "base/stop.h"
#include "input/readers.h"
#include "phases/later.h"
#include "run/run_test.h"
#include "run/seeds.h"

namespace vq {

namespace {

void write_cpu_total(State& st, Out& out) {
  out.list(FreeLine().t(" Total CPU time elapsed in seconds : ").r(cpu_used(st, out.platform())));
  out.list("");
}

void solved_end(State& st, Out& out) {
  Platform& pf = out.platform();
  for (int i = 0; i < 3; ++i) out.list("");
  out.list(FreeLine().t("    CONGRATULATION !"));
  for (int i = 0; i < 3; ++i) out.con("");
  out.con(FreeLine().t("    CONGRATULATION !"));
  out.con("");
  // Of several jobs that solved the puzzle, only the one that did so first
  // asks for the answer (the others do not wait for it).
  if (out.control() == nullptr || out.control()->solution_is_ours()) out.con(FreeLine().t("type 1 to continue"));
  // The listing is flushed before the wait, so it can be read while the prompt stands open.
  out.flush_listing();
  pf.console_read_line();
  write_date_header(out, pf.local_time());
  write_cpu_total(st, out);
}

// Start-up and the test loop; returns the exit status of an orderly end.
int run(State& st, Out& out, int32_t seed) {
  Platform& pf = out.platform();
  const char* const names[4] = {kPieceFile, kHintFile, kConfigFile, kOrderFile};
  std::string text[4];
  // All four inputs are read before the listing is created, so a missing one ends the run without
  // touching an existing listing.
  for (int i = 0; i < 4; ++i) {
    auto t = pf.read_file(names[i]);
    if (!t) throw InputError(std::string(names[i]) + ": cannot open the file");
    text[i] = std::move(*t);
  }
  auto sink = pf.create_file(kListingFile);
  if (!sink) {
    // errno is saved first, because building the message may change it.
    const int err = errno;
    throw ListingError(file_fault("cannot create the listing", pf.file_path(kListingFile), err));
  }
  out.open_listing(std::move(sink), pf.file_path(kListingFile));
  write_banner(out);
  write_date_header(out, pf.local_time());
  st.cpu0 = static_cast<float>(pf.cpu_seconds());
  out.list("");
  out.list("");
  read_puzzle(st, out, text[2], text[0], text[1], text[3]);
  if (seed != 0) {
    st.iseed = seed;
  } else {
    seed_from_clock(st, pf.local_time());
  }
  st.maxedg = 0;
  st.ntest = 0;

  const Config& c = st.cfg;
  for (;;) {
    begin_test(st);
    // begin_test has already counted this test, so the stop comes at a count of kMaxTests + 1,
    // with that last test counted but not run.
    if (st.ntest - 1 > kMaxTests - 1) {
      out.both(FreeLine().t("more than 2000000 tests - STOP"));
      return 0;
    }
    seed_bookkeeping(st, out);
    // The budget is looked at only on every tenth test: if it runs out during test 11, tests 12 to
    // 19 still run and the stop comes at 20.
    if (st.ntest % 10 == 0 && cpu_used(st, pf) > c.cpumax) {
      out.both(FreeLine().t("CPU time budget spent - STOP"));
      write_date_header(out, pf.local_time());
      write_cpu_total(st, out);
      return 0;
    }
    check_run(out.control());
    const TestEnd end = run_test(st, out);
    out.flush_listing();
    if (end == TestEnd::kSolved) {
      // The claim must precede solved_end, which asks solution_is_ours to decide on the prompt.
      if (out.control()) out.control()->claim_solution();
      solved_end(st, out);
      return 0;
    }
  }
}

}  // namespace

int run_program(Platform& pf, State& st, const RunSettings& rs) {
  Out out(pf);
  out.set_control(rs.control);
  try {
    int status = run(st, out, rs.seed);
    // Closed inside the try, so that a ListingError raised here turns an orderly end into a
    // failure status.
    out.close_listing();
    return status;
  } catch (const StopRequest& stop) {
    // Stopped from outside the test loop: ends like the budget stop.
    try {
      out.both(FreeLine().t(stop_text(stop)));
      write_date_header(out, pf.local_time());
      write_cpu_total(st, out);
      out.close_listing();
    } catch (const ListingError& e) {
      pf.error_write(std::string("velquor: ") + e.what());
      return kExitFailure;
    }
    return stop_status(stop);
  } catch (const RunStop& stop) {
    try {
      out.close_listing();
    } catch (const ListingError& e) {
      pf.error_write(std::string("velquor: ") + e.what());
      return kExitFailure;
    }
    if (!stop.error.empty()) pf.error_write("velquor: " + stop.error);
    return stop.status;
  } catch (const InputError& e) {
    pf.error_write(std::string("velquor: ") + e.what());
    try {
      // The listing is not open yet when an input file could not be opened. A ListingError here is
      // dropped, since the input error is already reported and the status is a failure either way.
      if (out.listing_open()) {
        out.list(FreeLine().t(e.what()));
        out.close_listing();
      }
    } catch (const ListingError&) {
    }
    return kExitFailure;
  } catch (const ListingError& e) {
    pf.error_write(std::string("velquor: ") + e.what());
    return kExitFailure;
  } catch (const std::bad_alloc&) {
    pf.error_write("velquor: out of memory");
    return kExitFailure;
  }
}

int run_program(Platform& pf, RunControl* control) {
  StatePtr st;
  try {
    st = make_state();
  } catch (const std::bad_alloc&) {
    pf.error_write("velquor: out of memory");
    return kExitFailure;
  }
  RunSettings rs;
  rs.control = control;
  return run_program(pf, *st, rs);
}

}  // namespace vq
