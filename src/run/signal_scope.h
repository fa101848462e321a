// Handlers of SIGINT and SIGTERM for the length of a run.
#pragma once

#include <csignal>

namespace vq {

// Installs `handler` (with the sigaction flags `flags`) for SIGINT and
// SIGTERM for the lifetime of the object, then puts the earlier handlers
// back.
class SignalScope {
 public:
  SignalScope(void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(SIGINT, &sa, &old_int_);
    sigaction(SIGTERM, &sa, &old_term_);
  }
  ~SignalScope() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

}  // namespace vq
