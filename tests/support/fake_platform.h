// The tests' in-memory platform: the one of base/memory_platform.h.
#pragma once

#include "base/memory_platform.h"
#include "report/listing.h"

namespace vq::testing {

using FakePlatform = MemoryPlatform;

}  // namespace vq::testing
