// Speed of the feature build, one rating (expansion and dot product) and the
// model value with its gradient.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rating/features.h"
#include "rating/poly.h"
#include "rating/shadow.h"
#include "testing/fixture_models.h"

namespace {

// Decoded fighters with their shadows, ready for a feature build.
std::vector<engine::Name> fighters(int count) {
  std::vector<engine::Name> out(static_cast<std::size_t>(count));
  engine::Decoder decoder;
  engine::Name scratch{};
  for (int i = 0; i < count; ++i) {
    // The multiplier spaces the numbers out, giving each fighter a different name.
    const std::string name = "fighter" + std::to_string(i * 7919);
    engine::Name& n = out[static_cast<std::size_t>(i)];
    n = engine::Name{};
    decoder.decode(n, "team", name.c_str(), nullptr);
    // The shadow comes before get_43 because the feature build reads shadow_power; scratch is
    // working space shared by all the calls.
    n.shadow_power = rating::calc_shadow(n, name.c_str(), scratch).shadow_power;
    n.last = rating::kFindDoubled;
    rating::get_43(n);
  }
  return out;
}

void BM_Get43(benchmark::State& state) {
  auto names = fighters(256);
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask cycles through the fighters without a division; it works because 256 is a power of
    // two and must change together with the count.
    engine::Name& n = names[i++ & 255];
    // fighters has already run get_43 once on each entry, so last is set again to give every pass
    // the same starting request.
    n.last = rating::kFindDoubled;
    rating::get_43(n);
    benchmark::DoNotOptimize(n.xp_x);
  }
}
BENCHMARK(BM_Get43);

void BM_CalcShadow(benchmark::State& state) {
  auto names = fighters(256);
  engine::Name scratch{};
  std::size_t i = 0;
  for (auto _ : state) {
    // The shadow text is the same for all fighters, so only the Name varies between passes.
    benchmark::DoNotOptimize(rating::calc_shadow(names[i++ & 255], "fighter12345", scratch));
  }
}
BENCHMARK(BM_CalcShadow);

// One rating: expansion into the terms and the dot product with one table.
void BM_Rating(benchmark::State& state) {
  auto names = fighters(256);
  const rating::ModelTable table = testing_support::fixture_table(rating::ModelTag::fp);
  double terms[rating::kTerms];
  std::size_t i = 0;
  for (auto _ : state) {
    rating::welby_Poly(terms, names[i++ & 255].xp_x);
    benchmark::DoNotOptimize(rating::evaluate(table, terms));
  }
}
BENCHMARK(BM_Rating);

void BM_WelbyPoly(benchmark::State& state) {
  auto names = fighters(256);
  double terms[rating::kTerms];
  std::size_t i = 0;
  for (auto _ : state) {
    rating::welby_Poly(terms, names[i++ & 255].xp_x);
    benchmark::DoNotOptimize(terms);
    // Makes the compiler assume memory is read here, so the stores into terms cannot be dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WelbyPoly);

void BM_Evaluate(benchmark::State& state) {
  auto names = fighters(1);
  const rating::ModelTable table = testing_support::fixture_table(rating::ModelTag::fp);
  double terms[rating::kTerms];
  // Expanded once outside the loop, leaving only the dot product to be timed.
  rating::welby_Poly(terms, names[0].xp_x);
  for (auto _ : state) {
    // Makes terms look used and possibly changed on each pass, so evaluate cannot be computed once
    // and moved out of the loop.
    benchmark::DoNotOptimize(terms);
    benchmark::DoNotOptimize(rating::evaluate(table, terms));
  }
}
BENCHMARK(BM_Evaluate);

void BM_CalcXpSx(benchmark::State& state) {
  auto names = fighters(256);
  const rating::ModelTable table = testing_support::fixture_table(rating::ModelTag::fp);
  rating::PolyIndex index;
  // The index is built before timing starts, so its cost is not counted in the gradient.
  rating::init_poly(index);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rating::calc_xp_sx(names[i++ & 255], table, index));
  }
}
BENCHMARK(BM_CalcXpSx);

}  // namespace

// Expands to main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
