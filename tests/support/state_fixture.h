// A zeroed state record with an in-memory platform whose listing is open.
#pragma once

#include <gtest/gtest.h>

#include "base/state.h"
#include "report/listing.h"
#include "support/fake_platform.h"

namespace vq::testing {

struct StateFixture : ::testing::Test {
  StatePtr holder = make_state();
  State& st = *holder;
  FakePlatform pf;
  Out out{pf};

  void SetUp() override { out.open_listing(pf.create_file("kerbolta.imp")); }
};

}  // namespace vq::testing
