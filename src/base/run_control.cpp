/*
 * Turns a signal number, the flags shared between jobs and a deadline into one StopRequest, thrown
 * in the thread that polls and mapped here to a stop text and an exit status. Jobs affect each
 * other only through the shared atomics, so a job notices another's solution or output fault at
 * its next poll.
 */
#include "base/run_control.h"

#include <csignal>
#include <string>

#include "base/exit_status.h"

namespace vq {

std::string stop_text(const StopRequest& s) {
  switch (s.reason) {
    case StopReason::kTimeLimit:
      return "Time limit reached - STOP";
    case StopReason::kInterrupt:
    case StopReason::kTerminate:
    case StopReason::kHangUp:
    case StopReason::kBrokenPipe:
      return "Interrupted - STOP";
    case StopReason::kSolvedElsewhere:
      return "Solved by job " + std::to_string(s.solver) + " - STOP";
    case StopReason::kOutputFault:
      return "Output error - STOP";
    case StopReason::kNone:
      break;
  }
  return "STOP";
}

StopReason stop_reason_of_signal(int sig) {
  switch (sig) {
    case 0:
      return StopReason::kNone;
    case SIGTERM:
      return StopReason::kTerminate;
    case SIGHUP:
      return StopReason::kHangUp;
    case SIGPIPE:
      return StopReason::kBrokenPipe;
    default:
      return StopReason::kInterrupt;
  }
}

int stop_status(const StopRequest& s) {
  switch (s.reason) {
    case StopReason::kInterrupt:
      return kExitInterrupted;
    case StopReason::kTerminate:
      return kExitTerminated;
    case StopReason::kHangUp:
      return kExitHungUp;
    case StopReason::kBrokenPipe:
      return kExitBrokenPipe;
    case StopReason::kOutputFault:
      return kExitFailure;
    // A time limit or a solution by another job is an orderly end, hence status 0.
    default:
      return kExitOk;
  }
}

void RunControl::poll() {
  // Set afresh, not added to, so an overshoot is dropped: with 10 units left, a check of 256 polls
  // and the count restarts at 1024.
  countdown_ = kPollUnits;
  if (on_poll) on_poll();
  if (interrupt_ != nullptr) {
    const StopReason r = stop_reason_of_signal(interrupt_->load(std::memory_order_relaxed));
    if (r != StopReason::kNone) throw StopRequest{r};
  }
  if (shared_ != nullptr) {
    const int by = shared_->solved_by.load(std::memory_order_relaxed);
    // The job that holds the claim is exempt, so its own solution does not stop it.
    if (by != 0 && by != job_) throw StopRequest{StopReason::kSolvedElsewhere, by};
  }
  if (shared_ != nullptr && shared_->output_fault.load(std::memory_order_relaxed))
    throw StopRequest{StopReason::kOutputFault};
  if (has_deadline_ && pf_.wall_seconds() >= deadline_) throw StopRequest{StopReason::kTimeLimit};
}

void RunControl::fail_run() {
  if (shared_ != nullptr) shared_->output_fault.store(true, std::memory_order_relaxed);
  throw StopRequest{StopReason::kOutputFault};
}

bool RunControl::claim_solution() {
  if (shared_ == nullptr) {
    claimed_ = true;
    return true;
  }
  int expected = 0;
  // A failed exchange loads the holder into `expected`, so a repeated claim by job 3 still
  // succeeds while job 5 gets false. Job numbers must be nonzero, since 0 means unsolved.
  claimed_ = shared_->solved_by.compare_exchange_strong(expected, job_) || expected == job_;
  return claimed_;
}

bool RunControl::solution_is_ours() const { return claimed_; }

}  // namespace vq
