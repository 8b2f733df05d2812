// peakgrade over 200,000 entries: the reading phase (decoding, shadow,
// features, value and gradient, with 1, 2, 4, 8 and as many threads as the
// machine has cores) and the thread phase
// (producer, consumers and the raise search) timed apart, the worker phase
// with 1, 2, 4, 8 and as many consumers as the machine has cores, and the
// whole program end to end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/entry.h"
#include "program/ordered_pool.h"
#include "program/result_file.h"
#include "rating/poly.h"
#include "rating/raise_search.h"
#include "rating/worker_phase.h"
#include "testing/fixture_models.h"
#include "testing/bench_threads.h"
#include "testing/run_tool.h"
#include "tools/peakgrade/phases.h"

namespace {

constexpr int kEntries = 200'000;
constexpr int kChoice = 1;

// Entries in lists of 100 teammates.
const std::string& input_text() {
  static const std::string text = testing_support::generated_entries(kEntries, 100);
  return text;
}

struct Tables {
  Tables() : table(testing_support::fixture_table(peakgrade::model_of_choice(kChoice))) { rating::init_poly(index); }
  rating::ModelTable table;
  rating::PolyIndex index;
};
const Tables& tables() {
  static const Tables t;
  return t;
}

std::FILE* devnull() {
  static std::FILE* f = std::fopen("/dev/null", "w");
  return f;
}

// The reading phase over the input in `dir`, into `in`, on `threads` threads.
void read_all(const testing_support::TempDir& dir, rating::RaiseInput& in, int threads = program::all_cores()) {
  in.model = &tables().table;
  in.index = &tables().index;
  in.tptp = kChoice;
  platform::TextReader reader;
  std::string err;
  reader.open((dir.path() + "/input.txt").c_str(), &err);
  engine::EntryReader entries(reader, engine::EntryReader::Separators::lines, "input.txt");
  peakgrade::read_entries(entries, in, devnull(), threads);
}

const testing_support::TempDir& input_dir() {
  static const auto dir = [] {
    auto d = std::make_unique<testing_support::TempDir>();
    d->write("input.txt", input_text());
    testing_support::write_fixture_models(d->path());
    return d;
  }();
  return *dir;
}

const rating::RaiseInput& stored() {
  static const auto in = [] {
    auto p = std::make_unique<rating::RaiseInput>();
    read_all(input_dir(), *p);
    return p;
  }();
  return *in;
}

void BM_ReadingPhase(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    rating::RaiseInput in;
    read_all(input_dir(), in, static_cast<int>(state.range(0)));
    if (in.size() != kEntries) state.SkipWithError("not every entry was stored");
    bytes = in.name_list.capacity() * sizeof(rating::StoredName) + in.texts.capacity();
  }
  state.counters["per_entry"] =
      benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  const rating::RaiseInput& in = stored();
  state.counters["stored_bytes_per_entry"] = static_cast<double>(in.bytes_per_entry());
  state.counters["held_bytes_per_entry"] = static_cast<double>(bytes) / kEntries;
}
BENCHMARK(BM_ReadingPhase)
    ->Apply(testing_support::thread_counts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The worker phase over the stored entries with `consumers` consumers, the
// result lines going to /dev/null through the program's writer.
void worker_phase(benchmark::State& state, int consumers) {
  const rating::RaiseInput& in = stored();
  for (auto _ : state) {
    rating::QData q;
    std::mutex out_lock;
    program::ResultFile out("/dev/null");
    std::string err;
    if (!peakgrade::rate_entries(q, out_lock, in, consumers, out, devnull(), &err)) state.SkipWithError(err.c_str());
    out.close(false, &err);
  }
  state.counters["consumers"] = consumers;
  state.counters["entries_per_s"] =
      benchmark::Counter(static_cast<double>(in.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The program's own thread phase: 30 consumers.
void BM_ThreadPhase(benchmark::State& state) { worker_phase(state, 30); }
BENCHMARK(BM_ThreadPhase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WorkerPhase(benchmark::State& state) { worker_phase(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_WorkerPhase)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same with the searches alone, no result lines: what the cores give
// without the output lock.
void BM_SearchOnlyPhase(benchmark::State& state) {
  const rating::RaiseInput& in = stored();
  const int consumers = static_cast<int>(state.range(0));
  struct Search {
    rating::RaiseSearch search;
    double sum = 0;
    void operator()(std::int32_t o) { sum += search.rate(o).best; }
  };
  for (auto _ : state) {
    rating::QData q;
    rating::queue_init(q);
    std::mutex lock;
    std::string err;
    rating::run_worker_phase(q, in.size(), consumers, lock, devnull(), [&in] { return Search{rating::RaiseSearch(in)}; },
                             &err);
  }
  state.counters["entries_per_s"] =
      benchmark::Counter(static_cast<double>(in.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchOnlyPhase)
    ->Arg(1)
    ->Arg(8)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The whole program, menu to exit, as a user runs it.
void BM_PeakgradeProgram(benchmark::State& state) {
  for (auto _ : state) {
    const testing_support::RunResult r = testing_support::run_in(input_dir(), PEAKGRADE_EXE, "1\n");
    if (r.status != 0) state.SkipWithError(("peakgrade failed: " + r.err).c_str());
  }
}
BENCHMARK(BM_PeakgradeProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
