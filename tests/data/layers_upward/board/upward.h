// An include that goes up a layer: the layer check must refuse it.
#pragma once

#include "base/state.h"
#include "search/pass.h"
