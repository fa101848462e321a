// Control of a running solver from outside its test loop: a wall-clock
// time limit, the interrupt flag of the signal handler, the stop word that
// the jobs of one run share, and a hook at every final result.
//
// The test loop and the phases call check_run(out.control()) at a few loop
// points (a test, a placement cycle, a later-phase move). It costs a decrement and a
// branch; every kPollUnits units of work it reads the wall clock through the
// Platform and the flags, and when the run must stop it throws StopRequest,
// which the driver turns into the stop line, the date header and the CPU
// line. A run without a RunControl (the default) is never checked, and a
// check never draws a random number or writes a line, so a run that is not
// stopped gives the same listing with or without one.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "base/platform.h"

namespace vq {

// kInterrupt SIGINT, kTerminate SIGTERM, kHangUp SIGHUP, kBrokenPipe a
// console write that found standard output closed. kOutputFault: an output
// that the jobs share (the --best file) could not be written; the run ends
// with exit status 1.
enum class StopReason { kNone, kTimeLimit, kInterrupt, kTerminate, kHangUp, kBrokenPipe, kSolvedElsewhere, kOutputFault };

// Thrown by a check when the run must stop.
struct StopRequest {
  StopReason reason;
  int solver = 0;  // the job that solved the puzzle, for kSolvedElsewhere
};

// The text of the stop line of a stopped run ("Time limit reached - STOP",
// ...) and its exit status (128 + the signal: 130 after SIGINT, 143 after
// SIGTERM, 129 after SIGHUP, 141 for a closed standard output; otherwise 0).
// A signal number in the stop flag gives its reason.
StopReason stop_reason_of_signal(int sig);
std::string stop_text(const StopRequest& s);
int stop_status(const StopRequest& s);

// What the jobs of a run share: 0 while none has solved the puzzle, else
// the number of the job that solved it first; whether a shared output failed.
struct StopSignal {
  std::atomic<int> solved_by{0};
  std::atomic<bool> output_fault{false};  // set by fail_run(): every job stops
};

class RunControl {
 public:
  // Units of work between two readings of the clock: small enough that a
  // reading comes at least every few milliseconds on the slowest unit (a
  // placement cycle), large enough that the readings cost nothing.
  static constexpr int kPollUnits = 1024;
  // Weight of a later-phase move given up after its full bound of partner
  // draws, which costs as much as some hundred ordinary moves.
  static constexpr int kGiveUpUnits = 256;

  explicit RunControl(Platform& pf) : pf_(pf) {}

  // Stop once the platform's wall clock reaches `seconds` (absolute).
  void set_deadline(double seconds) {
    deadline_ = seconds;
    has_deadline_ = true;
  }
  // The stop flag that a signal handler sets to the signal number (SIGINT,
  // SIGTERM, SIGHUP; SIGPIPE for a closed standard output). Read by the job
  // threads while the handler writes it: a lock-free atomic.
  void set_interrupt_flag(const std::atomic<int>* flag) { interrupt_ = flag; }
  // The stop word of a run of several jobs, and the number of this job.
  void set_shared(StopSignal* shared, int job) {
    shared_ = shared;
    job_ = job;
  }
  int job() const { return job_; }

  // Called at every reading of the clock (e.g. to publish progress), and at
  // every final result before the bad pieces are removed (e.g. to save the
  // best board).
  std::function<void()> on_poll;
  std::function<void()> on_final_result;

  // `units` units of work were done since the last check.
  void check(int units = 1) {
    countdown_ -= units;
    if (countdown_ <= 0) poll();
  }
  // Reads the clock and the flags now; throws StopRequest when the run must stop.
  void poll();

  // Ends this job at once and the other jobs of the run at their next poll
  // with kOutputFault (throws StopRequest).
  [[noreturn]] void fail_run();

  // Claims the solution for this job: true when no other job was first.
  bool claim_solution();
  // True when this job solved the puzzle first (or runs alone and solved it).
  bool solution_is_ours() const;

 private:
  Platform& pf_;
  int countdown_ = kPollUnits;
  bool has_deadline_ = false;
  double deadline_ = 0.0;
  const std::atomic<int>* interrupt_ = nullptr;
  StopSignal* shared_ = nullptr;
  int job_ = 1;
  bool claimed_ = false;
};

// The checks of the test loop and the phases, on the run control of their
// Out (null: no checks).
inline void check_run(RunControl* rc, int units = 1) {
  if (rc) rc->check(units);
}
inline void final_result_reached(RunControl* rc) {
  if (rc && rc->on_final_result) rc->on_final_result();
}

}  // namespace vq
