// pairgrade choice 1 end to end over 500,000 entries (250,000 pairs): the reading
// phase, the pair phase and the writing of the result file.
#include <benchmark/benchmark.h>

#include <string>

#include "testing/fixture_models.h"
#include "testing/run_tool.h"

namespace {

constexpr int kEntries = 500000;


void BM_PairgradeNormal(benchmark::State& state) {
  testing_support::TempDir dir;
  dir.write("input.txt", testing_support::generated_entries(kEntries, 100));
  testing_support::write_fixture_models(dir.path());
  for (auto _ : state) {
    testing_support::RunResult r = testing_support::run_in(dir, PAIRGRADE_EXE, "1\n");
    if (r.status != 0) state.SkipWithError(("pairgrade failed: " + r.err).c_str());
  }
  state.counters["pairs"] = kEntries / 2;
  // Wall time of one whole run divided by its pairs.
  state.counters["per_pair"] =
      benchmark::Counter(kEntries / 2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PairgradeNormal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
