// Moved to board/edge_count.h; include that. Kept only so that work begun
// before the move still builds.
#pragma once

#include "board/edge_count.h"
