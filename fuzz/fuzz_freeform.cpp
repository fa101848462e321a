// The free-form reader on arbitrary text: the first byte gives the number
// of operations (1..16), the next bytes the operations, repeated in turn
// until the reader stops moving; the rest is the text. Checks that the
// reader stays inside the text, that its line number counts the line ends
// it has passed, that every value it returns is a value of its type, and
// that the token conversions agree with the C library.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "input/freeform.h"

namespace {

void check(bool c) {
  if (!c) std::abort();
}

bool is_sep(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ',' || c == '\n'; }

// A reference reading of an integer token: optional sign, digits, within
// 32 bits.
bool ref_int(std::string_view t, int32_t& v) {
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  if (i == t.size()) return false;
  long double acc = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    acc = acc * 10 + (t[i] - '0');
  }
  if (neg) acc = -acc;
  if (acc > 2147483647.0L || acc < -2147483648.0L) return false;
  v = static_cast<int32_t>(acc);
  return true;
}

void check_tokens(std::string_view text) {
  size_t p = 0;
  for (int n = 0; n < 64 && p < text.size(); ++n) {
    while (p < text.size() && is_sep(text[p])) ++p;
    size_t q = p;
    while (q < text.size() && !is_sep(text[q])) ++q;
    std::string_view tok = text.substr(p, q - p);
    p = q;
    if (tok.empty()) break;
    int32_t iv = 0, rv = 0;
    bool iok = vq::parse_int(tok, iv);
    bool rok = ref_int(tok, rv);
    check(iok == rok);
    if (iok) check(iv == rv);
    float f = 0;
    double d = 0;
    bool fok = vq::parse_real(tok, f);
    bool dok = vq::parse_double(tok, d);
    std::string s(tok);
    if (fok) {
      check(std::isfinite(f));
      check(f == std::strtof(s.c_str(), nullptr));
      check(dok);  // a finite single is a finite double
    }
    if (dok) {
      check(std::isfinite(d));
      check(d == std::strtod(s.c_str(), nullptr));
    }
    if (iok) {
      check(fok && dok);  // an integer is also a real
      check(d == static_cast<double>(iv));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t nops = data[0] % 16 + 1;
  if (size < 1 + nops) return 0;
  const uint8_t* ops = data + 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1 + nops), size - 1 - nops);

  check_tokens(text);

  vq::FreeReader rd(text);
  size_t last_off = 0;
  int newlines = 0;  // line ends before the reading position
  auto follow = [&] {
    size_t off = rd.offset();
    check(off <= text.size());
    check(off >= last_off);
    for (size_t i = last_off; i < off; ++i) newlines += text[i] == '\n';
    last_off = off;
    check(rd.line() == newlines + 1);
  };
  for (int round = 0; round < 100000; ++round) {
    size_t start = rd.offset();
    for (size_t k = 0; k < nops; ++k) {
      uint8_t op = ops[k];
      switch (op % 5) {
        case 0:
          rd.begin_statement();
          break;
        case 1: {
          int32_t v = 0;
          rd.read_int(v);
          break;
        }
        case 2: {
          float v = 0;
          if (rd.read_real(v) == vq::ReadStatus::kOk) check(std::isfinite(v));
          break;
        }
        case 3: {
          double v = 0;
          if (rd.read_double(v) == vq::ReadStatus::kOk) check(std::isfinite(v));
          break;
        }
        default: {
          std::string v;
          size_t len = op / 5 % 100;
          if (rd.read_text(v, len) == vq::ReadStatus::kOk) check(v.size() == len);
          break;
        }
      }
      follow();
    }
    if (rd.offset() == start) break;  // a whole round without progress
  }
  return 0;
}
