// Ways a run ends before its natural end.
#pragma once

#include <stdexcept>
#include <string>

namespace vq {

// Bad or missing input: one line naming the file and the fault, exit 1.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An orderly stop whose message has already been written.
struct RunStop {
  int status;
};

}  // namespace vq
