// The signals of a run and the standard descriptors.
//
// A run ends in order on SIGINT, SIGTERM and SIGHUP: the handler stores the
// signal number in the stop flag, which the run control of every job reads
// at its next check, and the run closes its listing with the stop line
// (exit 128 + the signal: 130, 143, 129). A console write that finds the
// reader of standard output gone (EPIPE; SIGPIPE is ignored during a run)
// stores SIGPIPE there and ends the run alike (exit 141).
//
// A further signal ends the process at once, by the signal itself with its
// default action (so the parent sees "killed by signal", never the exit
// status of an orderly stop), only when it is a SIGINT typed at the
// terminal or comes at least kSecondSignalNs after the first: GNU timeout,
// for one, sends its SIGTERM to the process and then to its group, a few
// milliseconds apart, and that must still give an orderly stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace vq {

// The stop flag: 0, or the signal that asked the run to stop.
using StopFlag = std::atomic<int>;
static_assert(StopFlag::is_always_lock_free, "the signal handler stores into the stop flag");

inline constexpr int64_t kSecondSignalNs = 1'000'000'000;

// Whether a signal that arrives while the stop flag is already set ends the
// process at once: a SIGINT sent by the terminal (`from_terminal`, the
// kernel's si_code SI_KERNEL), or any of them `since_first_ns` >=
// kSecondSignalNs after the first.
bool ends_at_once(int sig, bool from_terminal, int64_t since_first_ns);

// Installs the handlers of SIGINT, SIGTERM and SIGHUP, ignores SIGPIPE and
// calls `body` with the stop flag the handlers set (cleared before). The
// handlers stay for the rest of the process, so that a signal that comes
// while the process ends after an orderly stop (the second SIGTERM of
// timeout) is only noted. When the run stopped because standard output was
// closed, says so on standard error.
int with_run_signals(const std::function<int(StopFlag&)>& body);

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the program opens takes the place of standard input, output
// or error. Called first thing at start-up.
void open_standard_descriptors();

}  // namespace vq
