/*
 * Turns fuzz input into a run of the whole program and aborts the process when the outcome breaks
 * the rules for exit status and standard error. Raw bytes are first cut into four optional files,
 * the configuration is then rewritten to keep the run short, and the run reads the files from a
 * fake platform. The solver's state record lives in a guarded memory mapping, so an access just
 * past its end faults at once. The constant texts form a valid puzzle for targets that fuzz only
 * one file or none of these.
 */
#include "harness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <cstdlib>

#include "base/state.h"
#include "input/freeform.h"
#include "run/driver.h"
#include "support/fake_platform.h"
#include "support/order3x3.h"

namespace vq::fuzz {

const char* const kConfig =
    "'fuzz puzzle'\n"
    "1 0 2    ipuz ncalc ntol\n"
    "3 3    nx ny\n"
    "0 200 1    cpumax maxmoves iverb\n"
    "0.5 0.1    pperm damp\n"
    "1 2    nch nscar\n"
    "0 0.0    nlev2 xlev2\n"
    "0 0.0    nlev3 xlev3\n"
    "99    limref\n"
    "3 2    ncou nbi\n";

// Nine pieces of four sides: the first four show two zeros (corners), the next four one zero
// (borders), the last none (inside).
const char* const kPieces =
    "0 0 2 1\n0 0 2 1\n0 2 2 0\n1 2 0 0\n1 0 1 3\n2 0 2 4\n2 3 2 0\n0 1 3 2\n4 3 3 3\n";

const char* const kHints = "0\n";

const char* const kOrder = testing::kOrder3x3;

// With 4096-byte pages and a 10000-byte record, body is 12288, the mapping 20480 and off 2288, so
// the record's last byte touches the upper guard page.
MappedState::MappedState() {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t body = (sizeof(State) + page - 1) / page * page;
  len_ = body + 2 * page;
  base_ = mmap(nullptr, len_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base_ == MAP_FAILED) std::abort();
  char* b = static_cast<char*>(base_);
  mprotect(b, page, PROT_NONE);
  mprotect(b + page + body, page, PROT_NONE);
  size_t off = (body - sizeof(State)) / alignof(State) * alignof(State);
  // No parentheses after State: asking for a zero fill could touch every page, while the anonymous
  // mapping already supplies zeros.
  st_ = new (b + page + off) State;
}

MappedState::~MappedState() {
  // Placement new needs an explicit destructor call, made while the memory is still mapped.
  st_->~State();
  munmap(base_, len_);
}

// "A\n=====\nB" gives "A\n" and "B", with the last two files missing.
Files split_files(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  Files f;
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == 3) {
      // The fourth file takes all the rest, further separator lines included.
      f[i] = std::string(in.substr(start));
      break;
    }
    // a separator line: "=====" at the start of the input or after an LF
    size_t at = std::string_view::npos;
    for (size_t p = in.find("=====", start); p != std::string_view::npos; p = in.find("=====", p + 1)) {
      bool line_start = p == start || in[p - 1] == '\n';
      bool line_end = p + 5 == in.size() || in[p + 5] == '\n';
      if (line_start && line_end) {
        at = p;
        break;
      }
    }
    if (at == std::string_view::npos) {
      f[i] = std::string(in.substr(start));
      break;
    }
    size_t end = at > start ? at : start;  // the LF before the separator stays with the file
    f[i] = std::string(in.substr(start, end - start));
    // Skips the separator and its LF; when the input ends right at the separator, the next file is
    // present but empty.
    start = at + 5 < in.size() ? at + 6 : in.size();
  }
  return f;
}

namespace {

// 17 significant digits let a double survive the trip through text unchanged.
std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

std::string bound_config(std::string_view text) {
  FreeReader rd(text);
  std::string title;
  int32_t i1, i2, i3;
  float f1, f2;
  double d;
  auto ok = [](ReadStatus s) { return s == ReadStatus::kOk; };
  rd.begin_statement();
  if (!ok(rd.read_text(title, 80))) return std::string(text);
  rd.begin_statement();
  if (!ok(rd.read_int(i1)) || !ok(rd.read_int(i2)) || !ok(rd.read_int(i3))) return std::string(text);
  const double cap = i2 >= 1 ? kMaxKickMoves : kMaxMoves;  // by ncalc
  rd.begin_statement();
  if (!ok(rd.read_int(i1)) || !ok(rd.read_int(i2))) return std::string(text);
  if (i1 < 2 || i2 < 2 || i1 > 16 || i2 > 16) return std::string(text);
  rd.begin_statement();
  size_t a4 = rd.offset();
  if (!ok(rd.read_real(f1)) || !ok(rd.read_double(d)) || !ok(rd.read_int(i3))) return std::string(text);
  size_t b4 = rd.offset();
  // With ncalc 0, "5 1000 1" becomes "0 200 1 "; a maxmoves of 50 would stay 50. The final space
  // keeps iverb apart from the text copied after it.
  std::string line4 = "0 " + number(d < cap ? d : cap) + " " + std::to_string(i3) + " ";
  std::string head = std::string(text.substr(0, a4)) + line4;
  // lines 5 to 8, then line 9
  rd.begin_statement();
  if (!ok(rd.read_real(f1)) || !ok(rd.read_real(f2))) return head + std::string(text.substr(b4));
  rd.begin_statement();
  if (!ok(rd.read_int(i1)) || !ok(rd.read_int(i2))) return head + std::string(text.substr(b4));
  rd.begin_statement();
  if (!ok(rd.read_int(i1)) || !ok(rd.read_real(f1))) return head + std::string(text.substr(b4));
  rd.begin_statement();
  if (!ok(rd.read_int(i1)) || !ok(rd.read_real(f1))) return head + std::string(text.substr(b4));
  rd.begin_statement();
  size_t a9 = rd.offset();
  if (!ok(rd.read_int(i1))) return head + std::string(text.substr(b4));
  size_t b9 = rd.offset();
  return head + std::string(text.substr(b4, a9 - b4)) + "999 " + std::string(text.substr(b9));
}

int run_in_memory(const Files& files) {
  static const char* const kNames[4] = {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "order.txt"};
  vq::testing::FakePlatform pf;
  for (int i = 0; i < 4; ++i)
    if (files[i]) pf.files[kNames[i]] = *files[i];
  pf.now = LocalTime{2026, 12, 18, 10, 11, 12};
  pf.cpu_step = 1.0;
  MappedState st;
  int status = run_program(pf, *st);
  if (status != 0 && status != 1) std::abort();
  if (status == 1 && pf.errors.empty()) std::abort();
  // warnings about pieces that do not fit their place in the file, then,
  // for status 1, one line naming the file and the fault
  size_t from = 0;
  int faults = 0;
  while (from < pf.errors.size()) {
    const size_t end = pf.errors.find('\n', from);
    // Every line on standard error must end with an LF.
    if (end == std::string::npos) std::abort();
    if (pf.errors.compare(from, 18, "velquor: warning: ") != 0) ++faults;
    from = end + 1;
  }
  // Status 0 allows warnings only; status 1 needs exactly one other line.
  if (faults != (status == 1 ? 1 : 0)) std::abort();
  return status;
}

}  // namespace vq::fuzz
