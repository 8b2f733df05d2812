// squadbonus end to end over 500,000 entries (250,000 pairs): the reading
// phase, the pair phase and the writing of the result file.
#include <benchmark/benchmark.h>

#include <string>

#include "testing/run_tool.h"

namespace {

constexpr int kEntries = 500000;

// Entries in lists of 100 teammates, as exported lists hold them.
std::string generated_input() {
  std::string input;
  for (int i = 0; i < kEntries; ++i) {
    input += "n" + std::to_string(i * 2654435761u % 1000003u) + "x" + std::to_string(i) + "@team" +
             std::to_string(i / 100) + "\n";
  }
  return input;
}

void BM_Squadbonus(benchmark::State& state) {
  testing_support::TempDir dir;
  dir.write("input.txt", generated_input());
  for (auto _ : state) {
    testing_support::RunResult r = testing_support::run_in(dir, SQUADBONUS_EXE);
    if (r.status != 0) state.SkipWithError(("squadbonus failed: " + r.err).c_str());
  }
  state.counters["pairs"] = kEntries / 2;
  // Wall time of one whole run divided by its pairs.
  state.counters["per_pair"] =
      benchmark::Counter(kEntries / 2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Squadbonus)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
