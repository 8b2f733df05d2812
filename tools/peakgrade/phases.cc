#include "tools/peakgrade/phases.h"

#include <memory>
#include <new>

#include "engine/decode_entries.h"
#include "engine/name.h"
#include "rating/shadow.h"
#include "tools/peakgrade/result_line.h"

namespace peakgrade {

rating::ModelTag model_of_choice(int tptp) {
  using rating::ModelTag;
  constexpr ModelTag kTag[kHighestChoice - kLowestChoice + 1] = {
      ModelTag::cp, ModelTag::fp, ModelTag::dp, ModelTag::fs, ModelTag::fspj, ModelTag::hs, ModelTag::hspj};
  return kTag[tptp - kLowestChoice];
}

namespace {

// What the reading phase works with: the decoding loop's state, with the
// shadows decoded in the same batches.
struct Reading {
  engine::DecodeState decoding{engine::Shadows::decode};
};

}  // namespace

ReadOutcome read_entries(engine::EntryReader& reader, rating::RaiseInput& in, std::FILE* log) {
  ReadOutcome outcome;
  try {
    auto r = std::make_unique<Reading>();
    std::int32_t counter = 1;
    // The list stays in scan order: no attribute step may sort it after the
    // skills are drawn, since the raises of positions 7..9 replace the value
    // that stands there in scan order.
    outcome.status = engine::decode_entries(reader, r->decoding, [] {}, [&](engine::DecodedEntry& e) {
      e.name.shadow_power = rating::shadow_of(e.shadow_prop).shadow_power;
      rating::store_entry(in, e.name, e.text.NAME_ALL);
      if (++counter % kProgressEntries == 0) std::fprintf(log, "ccnnt=%d\n", counter);
    });
  } catch (const std::bad_alloc&) {
    outcome.out_of_memory = true;
    outcome.entries = in.size();
    outcome.bytes_per_entry = in.bytes_per_entry();
    // Nothing is rated after this, and the message wants a little memory.
    in.name_list.clear();
    in.name_list.shrink_to_fit();
    in.texts.clear();
    in.texts.shrink_to_fit();
  }
  if (!outcome.out_of_memory) outcome.entries = in.size();
  return outcome;
}

std::string out_of_memory_message(const ReadOutcome& read, const char* input, const char* result) {
  const double megabytes = static_cast<double>(read.entries) * static_cast<double>(read.bytes_per_entry) / 1e6;
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "out of memory after reading %lld entries of %s: the list needs about %zu bytes per entry, "
                "%.0f MB for these and more for the rest; nothing was rated and %s was not touched",
                static_cast<long long>(read.entries), input, read.bytes_per_entry, megabytes, result);
  return buf;
}

bool rate_entries(rating::QData& q, std::mutex& Mutex_Lock, const rating::RaiseInput& in, int consumers,
                  program::ResultFile& out, std::FILE* log, std::string* err, rating::StartThread start) {
  rating::queue_init(q);
  bool format_failed = false;  // guarded by Mutex_Lock
  const bool started = rating::run_worker_phase(
      q, in.size(), consumers, Mutex_Lock, log,
      [&in, &out, &Mutex_Lock, &format_failed] { return EntryRater(in, out, Mutex_Lock, format_failed); }, err,
      start);
  if (!started) return false;
  if (format_failed) {
    *err = "a result line could not be formatted, so the result file lacks it";
    return false;
  }
  return true;
}

}  // namespace peakgrade
