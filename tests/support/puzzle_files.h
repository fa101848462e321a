// Helpers to load the four input files of a test puzzle and to compare a
// run's output with a reviewed expected file.
#pragma once

#include <string>

#include "support/fake_platform.h"

namespace vq::testing {

// Reads a file under tests/data; fails the test when it is missing.
std::string read_data(const std::string& rel);
// Loads config-velquor.txt, qzpieces.txt, qzhints.txt and order.txt from
// the directory tests/data/<dir> into the platform.
void load_puzzle(FakePlatform& pf, const std::string& dir);
// Compares `actual` with tests/data/<rel>. With VELQUOR_UPDATE_EXPECTED set
// in the environment the expected file is written instead.
void expect_matches_file(const std::string& actual, const std::string& rel);

}  // namespace vq::testing
