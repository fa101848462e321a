// A small PNG reader for the pictures the tests render: 8-bit RGB or RGBA,
// not interlaced (what rsvg-convert writes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vq::testing {

struct Image {
  int width = 0, height = 0;
  std::vector<std::array<uint8_t, 4>> pixels;  // RGBA, row-major

  const std::array<uint8_t, 4>& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // "#rrggbb" of a pixel (alpha ignored).
  std::string hex(int x, int y) const;
};

// Decodes PNG bytes; on failure returns an image of width 0 and sets `error`.
Image read_png(const std::string& bytes, std::string& error);

}  // namespace vq::testing
