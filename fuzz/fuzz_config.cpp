// The configuration reader on arbitrary text, followed by the rest of the
// start-up and one test set-up. When the configuration reads, the piece
// file is made to fit its board size and piece layout (ipuz), so that the
// fixed board, the corner of nch and the class lists are built from what
// the fuzzed configuration says; the hint and order files are those of
// the small fixed puzzle.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/random.h"
#include "base/stop.h"
#include "board/setup.h"
#include "harness.h"
#include "input/readers.h"
#include "support/fake_platform.h"

namespace {

// npuz pieces; the corners show two border sides, in varying positions.
std::string pieces_for(const vq::Config& c) {
  std::string s;
  for (int p = 1; p <= c.npuz; ++p) {
    int z[4];
    for (int k = 0; k < 4; ++k) z[k] = (p * 5 + k * 3) % 7 + 1;
    if (p <= 4) z[p - 1] = z[p % 4] = 0;
    else if (p <= c.nbord) z[p % 4] = 0;
    if (c.ipuz != 1) s += std::to_string(100 + p) + " ";
    for (int k = 0; k < 4; ++k) s += std::to_string(z[k]) + (k < 3 ? " " : "\n");
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vq::testing::FakePlatform pf;
  vq::Out out(pf);
  out.open_listing(pf.create_file(vq::kListingFile));
  vq::fuzz::MappedState stp;
  vq::State& st = *stp;
  try {
    vq::read_configuration(st, out, text);
    std::string pieces = pieces_for(st.cfg);
    vq::read_pieces(st, out, pieces);
    vq::read_hints(st, "1\n2 2 2 1\n");
    vq::read_order(st, vq::fuzz::kOrder);
    vq::build_classes(st, out);
    vq::fix_pieces(st, out);
    vq::seed_from_clock(st, pf.now);
    vq::test_reset(st);
    vq::test_setup(st);
  } catch (const vq::InputError&) {
  } catch (const vq::RunStop&) {
  }
  return 0;
}
