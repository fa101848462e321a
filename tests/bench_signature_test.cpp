// The runs of `velquor bench` keep their output: each whole run's hash (its
// listing and console lines without the CPU seconds, its cycles and moves)
// and each exact search's hash (its node and solution counts and first
// solution) equals the value committed in tests/data/bench_signature.txt,
// and so does the signature printed last by `velquor bench`. A change that alters the
// behaviour on purpose updates the file in the same commit.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bench.h"
#include "support/puzzle_files.h"

namespace vq::bench {
// Test names show the run's name rather than its bytes.
void PrintTo(const BenchRun& r, std::ostream* os) { *os << r.name; }
void PrintTo(const ExactRun& r, std::ostream* os) { *os << r.name; }
}  // namespace vq::bench

namespace vq {
namespace {

struct Committed {
  std::vector<std::string> names;  // in file order
  std::map<std::string, uint64_t> hash;
  uint64_t signature = 0;
};

Committed read_committed() {
  Committed c;
  std::istringstream in(testing::read_data("bench_signature.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string name;
    uint64_t v = 0;
    ls >> name >> v;
    if (name == "signature:") {
      c.signature = v;
    } else {
      c.names.push_back(name);
      c.hash[name] = v;
    }
  }
  return c;
}

class BenchRunHash : public ::testing::TestWithParam<bench::BenchRun> {};

TEST_P(BenchRunHash, EqualsTheCommittedValue) {
  const Committed c = read_committed();
  const bench::RunResult r = bench::run_one(GetParam());
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(c.hash.count(r.name), 1u) << r.name << " is missing in bench_signature.txt";
  EXPECT_EQ(r.hash, c.hash.at(r.name)) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, BenchRunHash, ::testing::ValuesIn(bench::bench_runs()),
                         [](const ::testing::TestParamInfo<bench::BenchRun>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

std::string test_name(std::string n) {
  for (char& ch : n)
    if (ch == '-') ch = '_';
  return n;
}

class ExactRunHash : public ::testing::TestWithParam<bench::ExactRun> {};

TEST_P(ExactRunHash, EqualsTheCommittedValue) {
  const Committed c = read_committed();
  const bench::ExactResult r = bench::run_exact(GetParam());
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(c.hash.count(r.name), 1u) << r.name << " is missing in bench_signature.txt";
  EXPECT_EQ(r.hash, c.hash.at(r.name)) << r.name << ": " << r.nodes << " nodes, " << r.solutions << " solutions";
}

INSTANTIATE_TEST_SUITE_P(Exact, ExactRunHash, ::testing::ValuesIn(bench::exact_runs()),
                         [](const ::testing::TestParamInfo<bench::ExactRun>& i) { return test_name(i.param.name); });

TEST(BenchSignature, CommittedRunsGiveTheCommittedSignature) {
  const Committed c = read_committed();
  std::vector<std::string> names;
  for (const bench::BenchRun& r : bench::bench_runs()) names.push_back(r.name);
  for (const bench::ExactRun& r : bench::exact_runs()) names.push_back(r.name);
  EXPECT_EQ(c.names, names) << "bench_signature.txt must list the runs of velquor bench in order";
  std::vector<uint64_t> hashes;
  for (const std::string& n : c.names) hashes.push_back(c.hash.at(n));
  EXPECT_EQ(bench::signature(hashes), c.signature);
}

}  // namespace
}  // namespace vq
