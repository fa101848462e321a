/*
 * Decodes a PNG held in a string into RGBA pixels, so tests can look at single colours. The reader
 * walks the chunks for the header and the joined IDAT data, inflates that data in one call, then
 * undoes the row filters from top to bottom, since a row may depend on the one above. On failure
 * it sets error and returns an image whose size was never set.
 */
#include "support/png_reader.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace vq::testing {

namespace {

uint32_t be32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b: for 10, 20, 15 the
// estimate is 15, so c is returned.
int paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::string Image::hex(int x, int y) const {
  char buf[8];
  const auto& p = at(x, y);
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p[0], p[1], p[2]);
  return buf;
}

Image read_png(const std::string& s, std::string& error) {
  Image img;
  if (s.size() < 8 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    error = "not a PNG file";
    return img;
  }
  int width = 0, height = 0, channels = 0;
  std::string idat;
  // A chunk is 12 bytes (length, type, CRC) plus its data, so at least 12 must remain.
  for (size_t at = 8; at + 12 <= s.size();) {
    uint32_t len = be32(s, at);
    std::string type = s.substr(at + 4, 4);
    if (at + 12 + len > s.size()) break;
    if (type == "IHDR") {
      width = static_cast<int>(be32(s, at + 8));
      height = static_cast<int>(be32(s, at + 12));
      int depth = uint8_t(s[at + 16]), colour = uint8_t(s[at + 17]), interlace = uint8_t(s[at + 20]);
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) {
        error = "unsupported PNG (8-bit RGB or RGBA, not interlaced, only)";
        return img;
      }
      channels = colour == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks, so they are joined before
      // inflating.
      idat += s.substr(at + 8, len);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + len;
  }
  if (width <= 0 || height <= 0 || channels == 0) {
    error = "no image header";
    return img;
  }
  const size_t stride = static_cast<size_t>(width) * channels;
  // Each row has a filter byte before its samples: an RGB image 2 wide needs 7 bytes a row.
  std::vector<uint8_t> raw((stride + 1) * height);
  // Passed in as the buffer's capacity and set to the size inflated, so too little data is caught
  // as well.
  uLongf raw_len = raw.size();
  if (uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      raw_len != raw.size()) {
    error = "bad image data";
    return img;
  }
  std::vector<uint8_t> cur(stride), prev(stride, 0);
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = raw.data() + y * (stride + 1);
    const int filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      int x = line[1 + i];
      int a = i >= size_t(channels) ? cur[i - channels] : 0, b = prev[i],
          c = i >= size_t(channels) ? prev[i - channels] : 0;
      switch (filter) {
        case 1: x += a; break;
        case 2: x += b; break;
        case 3: x += (a + b) / 2; break;
        case 4: x += paeth(a, b, c); break;
        default: break;
      }
      // Filter sums wrap modulo 256: 200 + 100 is stored as 44.
      cur[i] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 4; ++k)
        img.pixels[static_cast<size_t>(y) * width + x][k] = k < channels ? cur[x * channels + k] : 255;
    // The finished row becomes the one above; the old bytes now in cur are overwritten before they
    // are read.
    prev.swap(cur);
  }
  return img;
}

}  // namespace vq::testing
