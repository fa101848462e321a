// The exit statuses of the program and its subcommands, in one place.
#pragma once

#include <csignal>

namespace vq {

// An orderly end: the solver's solution, test limit, CPU budget or time
// limit; `exact`: a solution found; `check`: a complete valid solution.
inline constexpr int kExitOk = 0;
inline constexpr int kExitSolved = kExitOk;
// A failure: input that cannot be used, or an output that cannot be
// written; `check`: also a board that is not a solution.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadInput = kExitFailure;
// A usage error: one line and the usage on standard error.
inline constexpr int kUsageError = 2;
// `exact`: the whole tree (or the part asked for) holds no solution.
inline constexpr int kExitNoSolution = 3;
// `exact`: stopped (time limit, interruption) before a solution was found.
inline constexpr int kExitStopped = 4;
// A run stopped in order by a signal: 128 + its number (130 SIGINT, 143
// SIGTERM, 129 SIGHUP; 141 a console write that found standard output
// closed). A process ended at once by a further signal exits with
// `kExitCut`, its listing possibly cut; a second Ctrl-C typed at the
// terminal kills it by SIGINT instead (run/signals.h).
inline constexpr int kExitInterrupted = 128 + SIGINT;
inline constexpr int kExitTerminated = 128 + SIGTERM;
inline constexpr int kExitHungUp = 128 + SIGHUP;
inline constexpr int kExitBrokenPipe = 128 + SIGPIPE;
// Ended at once by a further signal: a failure, never an orderly status.
inline constexpr int kExitCut = kExitFailure;
// Whether a status is that of a stop by a signal.
inline constexpr bool is_signal_status(int status) { return status > 128; }

}  // namespace vq
