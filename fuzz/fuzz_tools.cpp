// velquor check and velquor view on arbitrary files: the input is split at
// "=====" lines into the configuration, the piece file, the hint file and
// the board text, which is checked both as the listing kerbolta.imp and
// with --board (a board file when it starts "# velquor board"), then drawn.
// Each must end with status 0 or 1, and 1 must say why; 0 allows warnings
// on standard error, nothing else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "support/fake_platform.h"
#include "tools/check.h"
#include "tools/view.h"

namespace {

constexpr int64_t kNodes = 20000;  // keeps one input well inside the time-out

void expect(bool ok) {
  if (!ok) std::abort();
}

// A run that ends with status 0 may still have warned (a hint it ignores),
// but every line it wrote to standard error must be a warning.
bool only_warnings(const std::string& errors) {
  size_t at = 0;
  while (at < errors.size()) {
    size_t end = errors.find('\n', at);
    if (end == std::string::npos) end = errors.size();
    if (end > at && errors.substr(at, end - at).find(": warning: ") == std::string::npos) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vq::fuzz::Files f = vq::fuzz::split_files(data, size);
  vq::testing::FakePlatform pf;
  const char* names[4] = {"config-velquor.txt", "qzpieces.txt", "qzhints.txt", "kerbolta.imp"};
  for (int i = 0; i < 4; ++i)
    if (f[i]) pf.files[names[i]] = *f[i];
  if (f[3]) pf.files["best.txt"] = *f[3];

  for (bool board : {false, true}) {
    vq::tools::CheckOptions opt;
    opt.node_limit = kNodes;
    if (board) opt.board_file = "best.txt";
    pf.console.clear();
    pf.errors.clear();
    int rc = vq::tools::run_check(pf, opt);
    expect(rc == 0 || rc == 1);
    expect(rc == 0 ? only_warnings(pf.errors) && pf.console.find("\nsolved: ") != std::string::npos
                   : !pf.errors.empty() || pf.console.find("\nnot solved:\n") != std::string::npos);
  }
  vq::tools::ViewOptions view;
  view.node_limit = kNodes;
  pf.errors.clear();
  int rc = vq::tools::run_view(pf, view);
  expect(rc == 0 ? pf.written.count("board.svg") == 1 : !pf.errors.empty());
  return 0;
}
