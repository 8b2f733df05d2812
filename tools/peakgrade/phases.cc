#include "tools/peakgrade/phases.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/decode_entries.h"
#include "engine/name.h"
#include "program/ordered_pool.h"
#include "program/read_chunk.h"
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

// What a worker of the reading phase works with: the decoding loop's state,
// with the shadows decoded in the same batches.
struct Reading {
  engine::DecodeState decoding{engine::Shadows::decode};
};

struct StoreChunk {
  program::ReadChunk read;
  rating::RaiseInput stored;  // the chunk's entries; their texts from offset 0
  bool out_of_memory = false;  // `stored` could not take every entry
};

// The decoding and the store of one entry.
void store_decoded(rating::RaiseInput& in, engine::DecodedEntry& e) {
  e.name.shadow_power = rating::shadow_of(e.shadow_prop).shadow_power;
  rating::store_entry(in, e.name, e.text.NAME_ALL);
}

// Appends the entries stored in `part` to `in`, in their order.  Returns
// false, with `in` as it was, when `in` cannot grow.
bool append_stored(rating::RaiseInput& in, const rating::RaiseInput& part) {
  const std::size_t records = in.name_list.size();
  const std::size_t base = in.texts.size();
  try {
    for (rating::StoredName s : part.name_list) {
      s.text_at += base;
      in.name_list.push_back(s);
    }
    in.texts.append(part.texts.data(), part.texts.size());
  } catch (const std::bad_alloc&) {
    in.name_list.resize(records);
    in.texts.resize(base);
    return false;
  }
  return true;
}

void clear_stored(rating::RaiseInput& part) {
  part.name_list.clear();
  part.texts.clear();
}

}  // namespace

ReadOutcome read_entries(engine::EntryReader& reader, rating::RaiseInput& in, std::FILE* log, int threads) {
  std::vector<std::unique_ptr<Reading>> workers;
  for (int i = 0; i < threads; ++i) workers.push_back(std::make_unique<Reading>());
  auto ring = program::make_ring<StoreChunk>(threads, [&in] {
    auto c = std::make_unique<StoreChunk>();
    c->stored.model = in.model;
    c->stored.index = in.index;
    c->stored.tptp = in.tptp;
    return c;
  });
  ReadOutcome outcome;
  std::int32_t counter = 1;
  // The list stays in scan order: no attribute step may sort it after the
  // skills are drawn, since the raises of positions 7..9 replace the value
  // that stands there in scan order.
  program::run_in_order(
      threads, ring,
      [&](StoreChunk& c) {
        const bool more = program::fill_chunk(reader, c.read, [] {});
        outcome.status = c.read.status;
        return more;
      },
      [&](int id, StoreChunk& c) {
        Reading& r = *workers[static_cast<std::size_t>(id)];
        clear_stored(c.stored);
        c.out_of_memory = false;
        try {
          engine::decode_read(r.decoding, c.read.entries(),
                              [&](engine::DecodedEntry& e) { store_decoded(c.stored, e); });
        } catch (const std::bad_alloc&) {
          c.out_of_memory = true;
        }
      },
      [&](StoreChunk& c) {
        if (c.out_of_memory || !append_stored(in, c.stored)) {
          outcome.out_of_memory = true;
          return false;
        }
        for (int k = 0; k < c.read.count; ++k) {
          if (++counter % kProgressEntries == 0) std::fprintf(log, "ccnnt=%d\n", counter);
        }
        return true;
      });
  outcome.entries = in.size();
  if (outcome.out_of_memory) {
    outcome.bytes_per_entry = in.bytes_per_entry();
    // Nothing is rated after this, and the message wants a little memory.
    in.name_list.clear();
    in.name_list.shrink_to_fit();
    in.texts.clear();
    in.texts.shrink_to_fit();
  }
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
