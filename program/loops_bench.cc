// The line loop and the pair loop with 1, 2, 4, 8 and as many threads as the
// machine has cores, over generated entries: how the threads scale, with a
// per-entry work as heavy as the sheet converter's and a per-pair work that
// mixes and rebuilds both fighters as the pair programs do.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/decode_entries.h"
#include "program/line_program.h"
#include "program/ordered_pool.h"
#include "program/pair_program.h"
#include "rating/cpy.h"
#include "rating/features.h"
#include "rating/pair_list.h"
#include "rating/team_mix.h"
#include "testing/bench_threads.h"
#include "testing/run_tool.h"

namespace {

constexpr int kEntries = 500'000;

const testing_support::TempDir& input_dir() {
  static const auto dir = [] {
    auto d = std::make_unique<testing_support::TempDir>();
    d->write("input.txt", testing_support::generated_entries(kEntries, 100));
    return d;
  }();
  return *dir;
}

// The sheet: the entry, its attributes and its slot levels.
void write_sheet(engine::DecodedEntry& e, platform::TextWriter& out) {
  out.write(e.text.NAME_ALL);
  for (std::int32_t p : e.prop) {
    out.put(' ');
    out.put_int(p);
  }
  for (int s = 0; s < engine::kSlots; ++s) {
    out.put(' ');
    out.put_int(e.name.levels[s]);
  }
  out.put('\n');
}

void BM_LineLoop(benchmark::State& state) {
  testing_support::InDir in(input_dir());
  const int threads = static_cast<int>(state.range(0));
  std::FILE* saved = stderr;
  stderr = std::fopen("/dev/null", "w");  // the progress lines
  for (auto _ : state) program::run_line_program("bench", "/dev/null", [] { return write_sheet; }, threads);
  std::fclose(stderr);
  stderr = saved;
  state.counters["threads"] = threads;
  state.counters["per_entry"] =
      benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LineLoop)
    ->Apply(testing_support::thread_counts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The pair programs' road: the doubled slot of every entry alone, then per
// pair the mixed copies and their features.
struct PairWork {
  explicit PairWork(const rating::PairList* l) : list(l) {}
  int alone(engine::DecodedEntry& e) {
    rating::cpy(scratch, e.name);
    scratch.last = rating::kFindDoubled;
    rating::get_43(scratch);
    return scratch.last;
  }
  void pair(std::size_t i, platform::TextWriter& out) {
    rating::prepare_pair(*list, i, A, B, A2, B2);
    rating::get_43(A2);
    rating::get_43(B2);
    out.put_fixed(A2.xp_x[0] + B2.xp_x[0], 1);
    out.put('\n');
  }
  const rating::PairList* list;
  engine::Name scratch, A, B, A2, B2;
};

void BM_PairLoop(benchmark::State& state) {
  testing_support::InDir in(input_dir());
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    rating::PairList list;
    program::run_pair_program({"bench", "/dev/null", nullptr, engine::Shadows::decode}, list,
                              [&list] { return std::make_unique<PairWork>(&list); }, [](std::size_t) {}, threads);
  }
  state.counters["threads"] = threads;
  state.counters["per_entry"] =
      benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PairLoop)
    ->Apply(testing_support::thread_counts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
