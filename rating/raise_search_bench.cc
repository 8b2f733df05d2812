// Speed of the single-raise search of one entry (121 feature builds and the
// incremental candidates), without and with a skill filter.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/entry.h"
#include "rating/raise_search.h"
#include "rating/shadow.h"
#include "testing/fixture_models.h"

namespace {

constexpr int kEntries = 1024;

// Stored entries under the table of `tag`, as the threaded rater stores them.
struct Stored {
  Stored(int tptp, rating::ModelTag tag) : table(testing_support::fixture_table(tag)) {
    rating::init_poly(index);
    in.model = &table;
    in.index = &index;
    in.tptp = tptp;
    engine::Decoder decoder;
    auto name = std::make_unique<engine::Name>();
    auto work = std::make_unique<engine::Name>();
    for (int i = 0; i < kEntries; ++i) {
      char all[engine::kTextBuffer] = {}, name_text[engine::kTextBuffer], team[engine::kTextBuffer];
      const std::string entry = "n" + std::to_string(i * 2654435761u % 1000003u) + "@team" + std::to_string(i / 100);
      entry.copy(all, engine::kEntryMax);
      engine::split_entry(all, name_text, team);
      decoder.decode(*name, team, name_text, nullptr);
      name->shadow_power = rating::calc_shadow(*name, name_text, *work).shadow_power;
      rating::store_entry(in, *name, all);
    }
  }
  rating::ModelTable table;
  rating::PolyIndex index;
  rating::RaiseInput in;
};

void BM_RaiseSearchOneEntry(benchmark::State& state) {
  static const auto tags = {rating::ModelTag::cp, rating::ModelTag::cp, rating::ModelTag::fp, rating::ModelTag::dp,
                            rating::ModelTag::fs, rating::ModelTag::fspj, rating::ModelTag::hs,
                            rating::ModelTag::hspj};
  const int tptp = static_cast<int>(state.range(0));
  auto stored = std::make_unique<Stored>(tptp, *(tags.begin() + tptp));
  auto search = std::make_unique<rating::RaiseSearch>(stored->in);
  std::int32_t o = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(search->rate(o));
    o = (o + 1) % kEntries;
  }
  state.SetItemsProcessed(state.iterations());
}
// Choice 1 takes every raise; 4 filters on 分身 and friends.
BENCHMARK(BM_RaiseSearchOneEntry)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
