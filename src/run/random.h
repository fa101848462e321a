// Moved: the generator to base/random.h, the seed list to run/seeds.h;
// include those. Kept only so that work begun before the move still builds.
#pragma once

#include "base/random.h"
#include "run/seeds.h"
