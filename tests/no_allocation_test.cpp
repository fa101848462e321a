// Placement cycles and the moves of the later phases allocate nothing: a
// phase run a hundred times longer makes no more allocations (the lines a
// phase writes at its end allocate the same in both).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "board/setup.h"
#include "input/readers.h"
#include "phases/annealing.h"
#include "phases/completion.h"
#include "phases/kicks.h"
#include "run/run_test.h"
#include "search/placement.h"
#include "support/fake_platform.h"
#include "support/puzzle_files.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Every allocation of the test program is counted: the plain and nothrow
// forms of new and new[] and their deletes, all on malloc.
namespace {
void* counted_alloc(std::size_t n) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (void* p = counted_alloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = counted_alloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace vq {
namespace {

enum class Phase { kPlacement, kKicks, kAnnealing };

// Allocations made by one phase of the first test of the puzzle in
// tests/data/placement5, with nothing written along the way (Verbosity 0).
long phase_allocations(Phase phase, double limit) {
  testing::FakePlatform pf;
  Out out(pf);
  StatePtr holder = make_state();
  State& st = *holder;
  read_puzzle(st, out, testing::read_data("placement5/config-velquor.txt"),
              testing::read_data("placement5/qzpieces.txt"), testing::read_data("placement5/qzhints.txt"),
              testing::read_data("placement5/order.txt"));
  st.iseed = 4711;
  st.cfg.iverb = 0;
  st.cfg.maxmoves = limit;
  st.cfg.ncalc = phase == Phase::kKicks ? 3 : 0;
  begin_test(st);
  test_setup(st);
  if (phase != Phase::kPlacement) complete_board(st, out);
  const long before = allocations.load();
  switch (phase) {
    case Phase::kPlacement: placement_phase(st, out); break;
    case Phase::kKicks: kick_phase(st, out); break;
    case Phase::kAnnealing: annealing_phase(st, out, limit); break;
  }
  EXPECT_GE(st.moves, limit / 2) << "the phase ended early";
  return allocations.load() - before;
}

TEST(NoAllocation, PhasesAllocateNothingPerCycleOrMove) {
  for (Phase phase : {Phase::kPlacement, Phase::kKicks, Phase::kAnnealing})
    EXPECT_EQ(phase_allocations(phase, 200.0), phase_allocations(phase, 20000.0)) << static_cast<int>(phase);
}

}  // namespace
}  // namespace vq
