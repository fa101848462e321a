#include "input/readers.h"

#include <algorithm>

#include "base/exit_status.h"
#include "base/geometry.h"
#include "base/stop.h"
#include "input/freeform.h"
#include "input/puzzle_record.h"

namespace vq {

namespace {

std::string label(const char* text) {
  std::string s(text);
  s.resize(30, ' ');
  return s;
}

// The place of a piece in the file fixes its kind: pieces 1..4 are corners
// and must show the border figure 0 on two adjacent sides, the next nbord - 4
// pieces on exactly one side, the inner pieces on none. A piece that does
// not fit its place gets a warning on standard error (the run goes on: it
// only means that the piece will never match where the search puts it), at
// most kMaxWarnings lines and then the count of the others.
void warn_border_sides(const State& st, Platform& pf, const PieceText& pt) {
  constexpr int kMaxWarnings = 10;
  const Config& c = st.cfg;
  int faults = 0;
  for (int p = 1; p <= c.npuz; ++p) {
    const int32_t* z = st.nzp[p];
    int zeros = 0;
    for (int k = 1; k <= 4; ++k) zeros += z[k] == 0;
    std::string fault;
    if (p <= 4) {
      bool adjacent = false;
      for (int k = 1; k <= 4; ++k) adjacent = adjacent || (z[k] == 0 && z[k % 4 + 1] == 0);
      if (zeros != 2 || !adjacent)
        fault = "is a corner piece (pieces 1 to 4) but does not show the border figure 0 on exactly two "
                "adjacent sides";
    } else if (p <= c.nbord) {
      if (zeros != 1)
        fault = "is a border piece (pieces 5 to " + std::to_string(c.nbord) + ") but shows the border figure 0 on " +
                std::to_string(zeros) + " sides instead of one";
    } else if (zeros != 0) {
      fault = "is an inner piece (pieces " + std::to_string(c.nbord + 1) + " to " + std::to_string(c.npuz) +
              ") but shows the border figure 0 on " + std::to_string(zeros) + (zeros == 1 ? " side" : " sides");
    }
    if (fault.empty()) continue;
    if (++faults <= kMaxWarnings)
      pf.error_write(std::string("velquor: warning: ") + kPieceFile + ": line " + std::to_string(pt.pieces[static_cast<size_t>(p - 1)].line) +
                     ": piece " + std::to_string(p) + " " + fault);
  }
  if (faults > kMaxWarnings)
    pf.error_write(std::string("velquor: warning: ") + kPieceFile + ": " + std::to_string(faults - kMaxWarnings) +
                   " more pieces whose border sides do not fit their place in the file");
  // The warnings end with the way out: the tool that writes a piece file in
  // the order the places ask for. Standard error only: the listing and the
  // console stay as they are.
  if (faults > 0)
    pf.error_write(std::string("velquor: warning: ") + kPieceFile +
                   ": \"velquor import LIST DIR\" sorts a piece list into corners, border and inner pieces");
}

}  // namespace

void read_configuration(State& st, Out& out, std::string_view text) {
  try {
    st.cfg = read_configuration_text(text, kConfigFile);
  } catch (const SizeTooLarge& e) {
    out.list(FreeLine().t("  Too large size > 16").i(e.nx).i(e.ny));
    throw RunStop{kExitFailure, e.what()};
  }
  Config& c = st.cfg;
  out.list(FreeLine().t(c.title));
  out.list(FreeLine().t(label(" Puzzle data and calc. type")).i(c.ipuz).i(c.ncalc));
  out.list(FreeLine().t(label(" Tolerance on error")).i(c.ntol));
  out.list(FreeLine().t(label(" Size nx*ny")).i(c.nx).i(c.ny));
  out.list(FreeLine().t(label(" Total CPU time asked (hours)")).r(c.cpumax));
  out.list(FreeLine().t(label(" Max number of moves")).d(c.maxmoves));
  out.list(FreeLine().t(label(" Verbosity")).i(c.iverb));
  out.list(FreeLine().t(label(" Proportions of perm and rot")).r(c.pperm));
  out.list(FreeLine().t(label(" Damping factor")).r(c.damp));
  out.list(FreeLine().t(label(" nch (piece at 1,1)")).i(c.nch));
  out.list(FreeLine().t(label(" nscar")).i(c.nscar));
  out.list(FreeLine().t(label(" level2 parameter")).i(c.nlev2).r(c.xlev2));
  out.list(FreeLine().t(label(" level3 parameter")).i(c.nlev3).r(c.xlev3));
  out.list(FreeLine().t(label(" limref")).i(c.limref));
  out.list(FreeLine().t(label(" ncou")).i(c.ncou));
  out.list(FreeLine().t(label(" nbi")).i(c.nbi));
  c.cpumax = c.cpumax * 3600.0f;
}

void read_pieces(State& st, Out& out, std::string_view text) {
  const Config& c = st.cfg;
  const PieceText pt = read_piece_text(text, c.ipuz);
  for (size_t i = 0; i < pt.pieces.size(); ++i) {
    const int p = static_cast<int>(i) + 1;
    for (int k = 1; k <= 4; ++k) st.nzp[p][k] = pt.pieces[i].side[static_cast<size_t>(k - 1)];
    st.nlab[p] = pt.pieces[i].label;
  }
  st.nread = pt.nread;
  out.both(format_lines(layouts::search_count, {st.nread}));
  try {
    check_piece_count(pt, c, kPieceFile);
  } catch (const PieceCountError& e) {
    out.list(FreeLine().t("npuz different from nx*ny").i(e.nread).i(e.npuz));
    throw RunStop{kExitFailure, e.what()};
  }
  check_figures(pt, kPieceFile);
  warn_border_sides(st, out.platform(), pt);
}

void read_hints(State& st, std::string_view text) {
  const std::vector<HintEntry> hints = read_hint_text(text, st.cfg.npuz, kHintFile);
  st.nhint = static_cast<int32_t>(hints.size());
  for (int h = 1; h <= st.nhint; ++h) {
    const HintEntry& e = hints[static_cast<size_t>(h - 1)];
    st.ihp[h] = e.piece;
    st.ihx[h] = e.col;
    st.ihy[h] = e.row;
    st.ihr[h] = e.rot;
  }
}

void read_order(State& st, std::string_view text) {
  FileValues in(text, kOrderFile);
  FreeReader& rd = in.rd;
  rd.begin_statement();
  in.get(st.norder, "the number of order steps");
  if (st.norder > kMaxOrder)
    throw InputError(in.at(rd.line()) + std::to_string(st.norder) + " order steps announced, at most 257 are allowed");
  for (int i = 1; i <= st.norder; ++i) {
    int32_t step = 0;
    rd.begin_statement();
    in.get(step, "a step number");
    const int line = rd.line();
    in.get(st.nordc[i], "the number of reference cells");
    const std::string which = "order step " + std::to_string(i) + ": ";
    if (st.nordc[i] > kMaxRefs)
      throw InputError(in.at(line) + which + std::to_string(st.nordc[i]) + " reference cells, at most 4 are allowed");
    for (int j = 1; j <= st.nordc[i]; ++j) {
      rd.begin_statement();
      in.get(st.ixord[i][j], "a reference column");
      const int ref_line = rd.line();
      in.get(st.iyord[i][j], "a reference row");
      in.get(st.kord[i][j], "a reference side");
      if (st.ixord[i][j] < 1 || st.ixord[i][j] > kMaxSide || st.iyord[i][j] < 1 || st.iyord[i][j] > kMaxSide)
        throw InputError(in.at(ref_line) + which + "reference cell (" + std::to_string(st.ixord[i][j]) + ", " +
                         std::to_string(st.iyord[i][j]) + ") is outside 1..16");
    }
  }
}

void build_classes(State& st, Out& out) {
  const Config& c = st.cfg;
  st.maxfig = 1;
  for (int p = 1; p <= st.nread && p <= kStoredPieces; ++p)
    for (int k = 1; k <= 4; ++k) st.maxfig = std::max(st.maxfig, st.nzp[p][k]);
  out.both(format_lines(layouts::figure_count, {st.maxfig + 1}));
  // The classes as sets of pieces: class f (0..maxfig) the pieces showing
  // figure f, from piece 5 for the border class 0 and past the border
  // pieces otherwise; class maxfig + 1 the corners 1..4.
  for (int ic = 0; ic < kClasses; ++ic) std::fill_n(st.lbits[ic], kPieceWords, uint64_t{0});
  auto add = [&](int ic, int p) { st.lbits[ic][p >> 6] |= uint64_t{1} << (p & 63); };
  for (int f = 0; f <= st.maxfig; ++f)
    for (int p = f == 0 ? 5 : c.nbord + 1; p <= st.nread; ++p) {
      const int32_t* z = st.nzp[p];
      if (z[1] == f || z[2] == f || z[3] == f || z[4] == f) add(f, p);
    }
  for (int p = 1; p <= 4; ++p) add(st.maxfig + 1, p);
  st.nclass = st.maxfig + 2;
  // the pieces by the figure on each side
  for (int k = 0; k <= 4; ++k)
    for (int f = 0; f <= kMaxFigure; ++f) std::fill_n(st.shows[k][f], kPieceWords, uint64_t{0});
  st.figures_in_range = true;
  for (int p = 1; p <= st.nread && p <= kStoredPieces; ++p)
    for (int k = 1; k <= 4; ++k) {
      const int f = st.nzp[p][k];
      if (f >= 0 && f <= kMaxFigure)
        st.shows[k][f][p >> 6] |= uint64_t{1} << (p & 63);
      else
        st.figures_in_range = false;
    }
  // the pieces by the figures on two sides a quarter or a half turn apart
  for (int d = 1; d <= 2; ++d)
    for (int f = 0; f <= kMaxFigure; ++f)
      for (int g = 0; g <= kMaxFigure; ++g) {
        uint64_t* out = st.pairs[d - 1][f][g];
        std::fill_n(out, kPieceWords, uint64_t{0});
        for (int k = 1; k <= 4; ++k)
          for (int w = 0; w < kPieceWords; ++w) out[w] |= st.shows[k][f][w] & st.shows[side_after(k, d)][g][w];
      }
}

void fix_pieces(State& st, Out& out) {
  Board& b = st.work;
  for (int x = 1; x <= kMaxSide; ++x)
    for (int y = 1; y <= kMaxSide; ++y) st.nbfix[x][y] = 0;
  out.list(format_lines(layouts::hint_line, {}));
  // The fixed pieces take slots 1..nfixed of the working board, which every
  // test keeps.
  b.npl = 0;
  int k = 0;
  for (int h = 1; h <= st.nhint; ++h) {
    ++k;
    out.list(format_lines(layouts::hint_line, {k}));
    st.nbfix[st.ihx[h]][st.ihy[h]] = st.ihp[h];
    st.irot = st.ihr[h];
    place_piece(st, st.ihp[h], st.ihx[h], st.ihy[h], st.irot);  // slot k
  }
  int nch = st.cfg.nch;
  if (nch >= 1 && nch <= 4) {
    ++k;
    out.list(format_lines(layouts::hint_line, {k}));
    st.nbfix[1][1] = nch;
    st.irot = orient_corner(st, nch, st.irot);
    place_piece(st, nch, 1, 1, st.irot);  // slot k
    out.list(format_lines(layouts::five_ints, {st.nzp[nch][1], st.nzp[nch][2], st.nzp[nch][3], st.nzp[nch][4], st.irot}));
    out.list(format_lines(layouts::five_ints, {b.nz[k][1], b.nz[k][2], b.nz[k][3], b.nz[k][4]}));
  }
  st.nfixed = k;
}

void read_puzzle(State& st, Out& out, std::string_view config, std::string_view pieces, std::string_view hints,
                 std::string_view order) {
  read_configuration(st, out, config);
  read_pieces(st, out, pieces);
  read_hints(st, hints);
  read_order(st, order);
  build_classes(st, out);
  fix_pieces(st, out);
}

}  // namespace vq
