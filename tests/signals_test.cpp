// What a further stop signal means while the run is already stopping.
#include <gtest/gtest.h>

#include <csignal>

#include "run/signals.h"

namespace vq {
namespace {

TEST(Signals, FurtherSignalEndsAtOnceOnlyFromTheTerminalOrALittleLater) {
  struct Case {
    int sig;
    bool from_terminal;
    int64_t since_ns;
    bool at_once;
  };
  const Case cases[] = {
      {SIGINT, true, 1'000'000, true},             // Ctrl-C typed twice
      {SIGINT, false, 1'000'000, false},           // kill -INT twice in a row
      {SIGTERM, false, 2'000'000, false},          // timeout: the process, then its group
      {SIGTERM, true, 2'000'000, false},           // only a SIGINT comes from a person
      {SIGHUP, false, 999'999'999, false},
      {SIGTERM, false, kSecondSignalNs, true},     // a second later
      {SIGHUP, false, 5 * kSecondSignalNs, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ends_at_once(c.sig, c.from_terminal, c.since_ns), c.at_once) << c.sig << " " << c.since_ns;
}

}  // namespace
}  // namespace vq
