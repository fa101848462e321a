// Checks of the numeric option values of the subcommands, so that a value
// out of range is a usage error instead of being wrapped or clamped by the
// conversion ("--seed -3" read as 18446744073709551613, a "--limit" beyond
// 64 bits taken as no limit, "--time-limit nan" as no limit).
#pragma once

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vq::cli {

// A whole number min..max written in decimal digits (a leading '-' only
// where negative values are allowed).
inline CLI::Validator whole_number(long long min, unsigned long long max) {
  return CLI::Validator(
      [min, max](std::string& v) -> std::string {
        const std::string range = std::to_string(min) + ".." + std::to_string(max);
        const bool negative = !v.empty() && v[0] == '-';
        const std::string digits = negative ? v.substr(1) : v;
        bool ok = !digits.empty() && digits.size() <= 20 && (!negative || min < 0);
        for (char c : digits) ok = ok && c >= '0' && c <= '9';
        if (ok) {
          errno = 0;
          if (negative) {
            const long long x = std::strtoll(v.c_str(), nullptr, 10);
            ok = errno == 0 && x >= min;
          } else {
            const unsigned long long x = std::strtoull(digits.c_str(), nullptr, 10);
            ok = errno == 0 && x <= max && (min <= 0 || x >= static_cast<unsigned long long>(min));
          }
        }
        if (!ok) return "expected a whole number " + range + ", got '" + v + "'";
        return {};
      },
      "");
}

// A finite number of seconds, 0 or more (`zero` allowed) or above 0.
inline CLI::Validator seconds_value(bool zero) {
  return CLI::Validator(
      [zero](std::string& v) -> std::string {
        char* end = nullptr;
        errno = 0;
        const double x = v.empty() ? -1.0 : std::strtod(v.c_str(), &end);
        const bool ok = !v.empty() && *end == '\0' && errno == 0 && std::isfinite(x) && (zero ? x >= 0 : x > 0);
        if (!ok) return std::string("expected a number of seconds ") + (zero ? "0 or more" : "above 0") + ", got '" + v + "'";
        return {};
      },
      "");
}

}  // namespace vq::cli
