// Ways a run ends before its natural end.
#pragma once

#include <stdexcept>
#include <string>

namespace vq {

// Bad or missing input: one line naming the file and the fault, exit 1.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A stop whose message has already been written to the listing; a stop for
// faulty input also names the file and the fault for standard error.
struct RunStop {
  int status;
  std::string error;  // without the "velquor: " prefix; empty for an orderly stop
};

}  // namespace vq
