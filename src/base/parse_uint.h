// The one reading of an unsigned decimal number, under every number reader
// of the program (the free-form reader's integers, board files, final lists,
// the piece lists and options of `import`).
#pragma once

#include <cstdint>
#include <string_view>

namespace vq {

// `t` is one or more digits and nothing else (no sign, no blank), and its
// value is at most `max`: sets `v` and returns true. Otherwise returns false
// and leaves `v` alone. Any number of leading zeros is fine.
inline bool parse_uint(std::string_view t, int64_t& v, int64_t max) {
  if (t.empty()) return false;
  int64_t acc = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    acc = acc * 10 + (c - '0');
    if (acc > max) return false;
  }
  v = acc;
  return true;
}

inline bool parse_uint(std::string_view t, int& v, int max = INT32_MAX) {
  int64_t x = 0;
  if (!parse_uint(t, x, max)) return false;
  v = static_cast<int>(x);
  return true;
}

}  // namespace vq
