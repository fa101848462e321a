#include "run/signals.h"

#include "base/exit_status.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace vq {

namespace {

// The process-wide values of the documented signal flag, because a signal
// handler can reach nothing else: the stop flag of the run and the time
// (CLOCK_MONOTONIC, ns) of the first signal, 0 while none has come.
StopFlag g_stop{0};
std::atomic<int64_t> g_first_ns{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the signal handler stores the time of the first signal");

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Ends the process at once: a person's Ctrl-C at the terminal by `sig`
// with its default action (a shell then stops its script too), any other
// signal with the status of a cut run, so that a wrapper that reads the
// exit status never takes the cut for an orderly stop.
[[noreturn]] void die_by(int sig, bool from_terminal) {
  static const char kLine[] = "velquor: another signal: stopped at once, the listing may be cut\n";
  ssize_t w = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)w;
  if (!from_terminal) _exit(kExitCut);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
  raise(sig);
  _exit(128 + sig);
}

extern "C" void on_stop_signal(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  const int64_t now = monotonic_ns();
  if (g_stop.load() == 0) {
    g_first_ns.store(now);
    int none = 0;
    if (g_stop.compare_exchange_strong(none, sig)) {
      errno = saved;
      return;
    }
  }
  const int64_t first = g_first_ns.load();
  if (first == 0) {
    // The flag was set by a closed standard output, not by a signal: this
    // is the first signal.
    g_first_ns.store(now);
  } else {
    const bool from_terminal = info != nullptr && info->si_code == SI_KERNEL;
    if (ends_at_once(sig, from_terminal, now - first)) die_by(sig, from_terminal && sig == SIGINT);
  }
  errno = saved;
}

}  // namespace

bool ends_at_once(int sig, bool from_terminal, int64_t since_first_ns) {
  return (sig == SIGINT && from_terminal) || since_first_ns >= kSecondSignalNs;
}

int with_run_signals(const std::function<int(StopFlag&)>& body) {
  g_stop.store(0);
  g_first_ns.store(0);
  struct sigaction sa {};
  sa.sa_sigaction = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kStopSignals) sigaddset(&sa.sa_mask, sig);
  sa.sa_flags = SA_SIGINFO | SA_RESTART;
  for (int sig : kStopSignals) sigaction(sig, &sa, nullptr);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGPIPE, &ign, nullptr);

  const int status = body(g_stop);

  if (g_stop.load() == SIGPIPE) {
    static const char kLine[] = "velquor: standard output is closed (Broken pipe): the run stopped\n";
    ssize_t w = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)w;
  }
  return status;
}

void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor: this one, as the lower ones are open.
    const int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got != fd && got >= 0) {
      dup2(got, fd);
      close(got);
    }
  }
}

}  // namespace vq
