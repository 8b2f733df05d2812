// The two phases of the threaded rater, kept apart from its menu and files so
// that its tests and its benchmark run the program's own code: the reading
// phase, in which the main thread decodes every entry and keeps what the
// workers need, and the worker phase, in which a producer and the
// consumers run the single-raise search over the stored entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/entry.h"
#include "program/ordered_pool.h"
#include "program/result_file.h"
#include "rating/model.h"
#include "rating/raise_search.h"
#include "rating/worker_phase.h"

namespace peakgrade {

inline constexpr int kLowestChoice = 1;
inline constexpr int kHighestChoice = 7;
inline constexpr int kProgressEntries = 10000;  // a "ccnnt=" line every 10,000 entries

// The table of menu choice 1..7: cp, fp, dp, fs, fspj, hs, hspj.
// REQUIRES: 1 <= tptp <= 7.
rating::ModelTag model_of_choice(int tptp);

// How the reading phase ended.
struct ReadOutcome {
  // The status that ended the reading: end, too_long or read_error.
  engine::ReadStatus status = engine::ReadStatus::end;
  // The list could not grow.  The reading stopped there and the list was
  // released; `entries` and `bytes_per_entry` say what it held.
  bool out_of_memory = false;
  std::int64_t entries = 0;         // entries stored
  std::size_t bytes_per_entry = 0;  // what the list held per entry, text included
};

// The reading phase: reads entries until `reader` reports anything but an
// entry, and stores each one in `in` (split at its last "@", decoded, its
// shadow power).  The entries are read on the calling thread in chunks,
// decoded and stored on `threads` worker threads, and appended to `in` in
// input order.  Writes "ccnnt=<n>" on `log` when the counter, which starts at
// 1 and counts the stored entries, reaches a multiple of 10,000.
// REQUIRES: in.model, in.index and in.tptp are set.
ReadOutcome read_entries(engine::EntryReader& reader, rating::RaiseInput& in, std::FILE* log,
                         int threads = program::all_cores());

// What the program says when the list outgrew the memory.
std::string out_of_memory_message(const ReadOutcome& read, const char* input, const char* result);

// The worker phase over the entries of `in`: a producer and `consumers`
// consumer threads on the queue `q`, each consumer with its own EntryRater,
// the result lines written to `out` under Mutex_Lock (the first one creates
// the file) and the progress lines to `log`.  Returns false with *err when a
// thread could not be started (see rating::run_worker_phase for what was
// still rated; tests pass a `start` that fails on purpose), or when a result
// line could not be formatted.
bool rate_entries(rating::QData& q, std::mutex& Mutex_Lock, const rating::RaiseInput& in, int consumers,
                  program::ResultFile& out, std::FILE* log, std::string* err,
                  rating::StartThread start = rating::start_thread);

}  // namespace peakgrade
