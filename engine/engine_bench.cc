// Decoding speed of the name engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/name.h"

namespace {

std::vector<std::string> sample_names(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("fighter" + std::to_string(i * 7919));
  return names;
}

// The full decode of one entry with its own team text each time.
void BM_DecodeEntry(benchmark::State& state) {
  auto names = sample_names(1024);
  engine::Name n{};
  std::int32_t prop[8];
  std::size_t i = 0;
  for (auto _ : state) {
    const char* text = names[i++ & 1023].c_str();
    n.load_team(text);
    n.loading_name(text);
    engine::calc_prop(n, prop);
    n.calc_skills();
    benchmark::DoNotOptimize(n.levels);
  }
}
BENCHMARK(BM_DecodeEntry);

// The decode of entries that share one team text, as lists usually do.
void BM_DecodeSharedTeam(benchmark::State& state) {
  auto names = sample_names(1024);
  engine::Name n{};
  engine::Decoder decoder;
  std::int32_t prop[8];
  std::size_t i = 0;
  for (auto _ : state) {
    decoder.decode(n, "team", names[i++ & 1023].c_str(), prop);
    benchmark::DoNotOptimize(n.levels);
  }
}
BENCHMARK(BM_DecodeSharedTeam);

// Two entries of one team decoded side by side; the time is per entry.
void BM_DecodePairSharedTeam(benchmark::State& state) {
  auto names = sample_names(1024);
  engine::Name a{}, b{};
  engine::Decoder decoder;
  std::int32_t pa[8], pb[8];
  std::size_t i = 0;
  for (auto _ : state) {
    decoder.decode2(a, "team", names[i & 1023].c_str(), pa, b, "team", names[(i + 1) & 1023].c_str(), pb);
    i += 2;
    benchmark::DoNotOptimize(a.levels);
    benchmark::DoNotOptimize(b.levels);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_DecodePairSharedTeam);

}  // namespace

BENCHMARK_MAIN();
