// Speed of the pair phase: the mixing of one pair and the features of both
// mixed copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/entry.h"
#include "engine/name.h"
#include "rating/features.h"
#include "rating/team_mix.h"

namespace {

// 1024 decoded entries of one team, stored as the reading phase stores them.
const rating::PairList& sample_list() {
  static rating::PairList list = [] {
    rating::PairList l;
    engine::Decoder decoder;
    engine::Name n{};
    for (int i = 0; i < 1024; ++i) {
      std::string entry = "fighter" + std::to_string(i * 7919) + "@team";
      char all[engine::kTextBuffer] = {}, nm[engine::kTextBuffer], team[engine::kTextBuffer];
      std::memcpy(all, entry.data(), entry.size());
      engine::split_entry(all, nm, team);
      decoder.decode(n, team, nm, nullptr);
      n.shadow_power = 300.0f;
      n.shadow_total = -20.0f;
      engine::Name c = n;
      c.last = rating::kFindDoubled;
      rating::get_43(c);
      l.add(n, all, c.last);
    }
    return l;
  }();
  return list;
}

void BM_TeamMix(benchmark::State& state) {
  const rating::PairList& list = sample_list();
  static engine::Name a, b, a2, b2;
  std::size_t i = 0;
  for (auto _ : state) {
    rating::prepare_pair(list, i, a, b, a2, b2);
    benchmark::DoNotOptimize(a2.list);
    benchmark::DoNotOptimize(b2.list);
    i = (i + 2) & 1022;
  }
}
BENCHMARK(BM_TeamMix);

// The pair preparation and both copies' get_43 features.
void BM_TeamMixAndFeatures(benchmark::State& state) {
  const rating::PairList& list = sample_list();
  static engine::Name a, b, a2, b2;
  std::size_t i = 0;
  for (auto _ : state) {
    rating::prepare_pair(list, i, a, b, a2, b2);
    rating::get_43(a2);
    rating::get_43(b2);
    benchmark::DoNotOptimize(a2.xp_x);
    benchmark::DoNotOptimize(b2.xp_x);
    i = (i + 2) & 1022;
  }
}
BENCHMARK(BM_TeamMixAndFeatures);

}  // namespace

BENCHMARK_MAIN();
