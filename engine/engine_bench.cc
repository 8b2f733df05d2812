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

// Batches of entries decoded side by side, with one team text for all or a
// team text of its own for every entry; the argument is the batch size
// (1..kLanes, each a lane count of the interleaved loops) and the time is per
// entry.
void decode_batches(benchmark::State& state, bool shared_team) {
  auto names = sample_names(1024);
  const int count = static_cast<int>(state.range(0));
  engine::Name records[engine::kLanes]{};
  std::int32_t props[engine::kLanes][8];
  engine::Decoder::Lane lanes[engine::kLanes];
  engine::Decoder decoder;
  std::size_t i = 0;
  for (auto _ : state) {
    for (int l = 0; l < count; ++l) {
      const char* text = names[(i + l) & 1023].c_str();
      lanes[l] = {&records[l], shared_team ? "team" : text, text, props[l]};
    }
    decoder.decode_batch(lanes, count);
    i += count;
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(count * state.iterations());
}

void BM_DecodeBatchSharedTeam(benchmark::State& state) { decode_batches(state, true); }
BENCHMARK(BM_DecodeBatchSharedTeam)->DenseRange(1, engine::kLanes);

void BM_DecodeBatchOwnTeams(benchmark::State& state) { decode_batches(state, false); }
BENCHMARK(BM_DecodeBatchOwnTeams)->DenseRange(1, engine::kLanes);

// The shadows of a batch of decoded entries; the time is per entry.
void BM_ShadowBatch(benchmark::State& state) {
  auto names = sample_names(1024);
  const int count = static_cast<int>(state.range(0));
  engine::Name records[engine::kLanes]{};
  std::int32_t props[engine::kLanes][8];
  engine::Decoder::ShadowLane lanes[engine::kLanes];
  engine::Decoder decoder;
  for (int l = 0; l < count; ++l) {
    decoder.decode(records[l], "team", names[l].c_str(), nullptr);
    lanes[l] = {&records[l], names[l].c_str(), props[l]};
  }
  for (auto _ : state) {
    decoder.shadow_batch(lanes, count);
    benchmark::DoNotOptimize(props);
  }
  state.SetItemsProcessed(count * state.iterations());
}
BENCHMARK(BM_ShadowBatch)->DenseRange(1, engine::kLanes);

}  // namespace

BENCHMARK_MAIN();
