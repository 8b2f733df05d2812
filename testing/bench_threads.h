// The thread counts the benchmarks of the threaded loops run with: a few
// powers of two and every core, so a run shows how the loop scales.
// Header-only: only benchmark binaries include it.
#pragma once

#include <benchmark/benchmark.h>

#include "program/ordered_pool.h"

namespace testing_support {

// For BENCHMARK(...)->Apply(thread_counts): one argument per thread count.
inline void thread_counts(benchmark::internal::Benchmark* b) {
  for (int threads : {1, 2, 4, 8}) b->Arg(threads);
  b->Arg(program::all_cores());
}

}  // namespace testing_support
