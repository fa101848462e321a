#include "phases/later.h"

namespace vq {

// Placeholders until the later phases land.
TestEnd after_placement(State&, Out&) { return TestEnd::kNext; }
TestEnd direct_phases(State&, Out&) { return TestEnd::kNext; }

}  // namespace vq
