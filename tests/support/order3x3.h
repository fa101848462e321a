// The order list of the small 3 x 3 puzzles of the extreme-value tests and
// the fuzz targets: from the corner at (1, 1) row by row, each step naming
// the sides that the placed neighbours fix.
#pragma once

namespace vq::testing {

inline constexpr const char* kOrder3x3 =
    "8\n"
    "1 1\n1 1 2\n"
    "2 1\n2 1 2\n"
    "3 1\n1 1 3\n"
    "4 2\n1 2 2\n2 1 3\n"
    "5 2\n2 2 2\n3 1 3\n"
    "6 1\n1 2 3\n"
    "7 2\n1 3 2\n2 2 3\n"
    "8 2\n2 3 2\n3 2 3\n";

}  // namespace vq::testing
