// solograde end to end over 1,000,000 entries: reading, decoding, the shadow
// of the fighters with 幻术, the rating and the writing of "GR.txt".
#include <benchmark/benchmark.h>

#include <string>

#include "testing/fixture_models.h"
#include "testing/run_tool.h"

namespace {

constexpr int kEntries = 1000000;


void run_choice(benchmark::State& state, const char* answer) {
  testing_support::TempDir dir;
  dir.write("input.txt", testing_support::generated_entries(kEntries, 1000));
  testing_support::write_fixture_models(dir.path());
  for (auto _ : state) {
    testing_support::RunResult r = testing_support::run_in(dir, SOLOGRADE_EXE, answer);
    if (r.status != 0) state.SkipWithError(("solograde failed: " + r.err).c_str());
  }
  // Wall time of one whole run divided by its entries.
  state.counters["per_entry"] =
      benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Solograde(benchmark::State& state) { run_choice(state, "1\n"); }
BENCHMARK(BM_Solograde)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Choice 8: the three ungated tables and every gated one whose gate holds.
void BM_SologradeAllHigh(benchmark::State& state) { run_choice(state, "8\n"); }
BENCHMARK(BM_SologradeAllHigh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
