// Moved to base/state.h; include that. Kept only so that work begun before
// the move still builds.
#pragma once

#include "base/state.h"
