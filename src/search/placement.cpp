#include "search/placement.h"

namespace vq {

// Placeholder until the placement search lands: the phase ends at once.
void placement_phase(State& st, Out&) { st.iend = 3; }

}  // namespace vq
