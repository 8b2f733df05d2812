#include "tools/peakgrade/phases.h"

#include <cstdint>
#include <memory>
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

// What a worker of the reading phase works with: the decoding loop's state
// (with the shadows), the copy whose doubled slot is searched, and the
// entries of the chunk at hand, stored as the whole list stores them.
struct Reading {
  engine::DecodeState decoding{engine::Shadows::decode};
  engine::Name name2;
};

struct StoreChunk {
  program::ReadChunk read;
  rating::RaiseInput stored;  // the chunk's entries; their texts from offset 0
};

// The decoding and the store of one entry.
void store_decoded(rating::RaiseInput& in, engine::DecodedEntry& e, engine::Name& scratch) {
  e.name.shadow_power = rating::shadow_of(e.shadow_prop).shadow_power;
  rating::store_entry(in, e.name, e.text.NAME_ALL, scratch);
}

// Appends the entries stored in `part` to `in`, in their order.
void append_stored(rating::RaiseInput& in, const rating::RaiseInput& part) {
  const std::uint64_t base = in.texts.size();
  for (rating::StoredName s : part.name_list) {
    s.text_at += base;
    in.name_list.push_back(s);
  }
  in.last_list.insert(in.last_list.end(), part.last_list.begin(), part.last_list.end());
  in.name_sx_list.insert(in.name_sx_list.end(), part.name_sx_list.begin(), part.name_sx_list.end());
  in.texts += part.texts;
}

void clear_stored(rating::RaiseInput& part) {
  part.name_list.clear();
  part.last_list.clear();
  part.name_sx_list.clear();
  part.texts.clear();
}

}  // namespace

engine::ReadStatus read_entries(engine::EntryReader& reader, rating::RaiseInput& in, std::FILE* log, int threads) {
  std::vector<std::unique_ptr<Reading>> workers;
  for (int i = 0; i < threads; ++i) workers.push_back(std::make_unique<Reading>());
  auto ring = program::make_ring<StoreChunk>(threads, [&in] {
    auto c = std::make_unique<StoreChunk>();
    c->stored.model = in.model;
    c->stored.index = in.index;
    c->stored.tptp = in.tptp;
    return c;
  });
  std::int32_t counter = 1;
  engine::ReadStatus status = engine::ReadStatus::end;
  // The list stays in scan order: no attribute step may sort it after the
  // skills are drawn, since the raises of positions 7..9 replace the value
  // that stands there in scan order.
  program::run_in_order(
      threads, ring,
      [&](StoreChunk& c) {
        const bool more = program::fill_chunk(reader, c.read, [] {});
        status = c.read.status;
        return more;
      },
      [&](int id, StoreChunk& c) {
        Reading& r = *workers[static_cast<std::size_t>(id)];
        clear_stored(c.stored);
        engine::decode_read(r.decoding, c.read.entries(),
                            [&](engine::DecodedEntry& e) { store_decoded(c.stored, e, r.name2); });
      },
      [&](StoreChunk& c) {
        append_stored(in, c.stored);
        for (int k = 0; k < c.read.count; ++k) {
          if (++counter % kProgressEntries == 0) std::fprintf(log, "ccnnt=%d\n", counter);
        }
        return true;
      });
  return status;
}

bool rate_entries(rating::QData& q, std::mutex& Mutex_Lock, const rating::RaiseInput& in, int consumers,
                  program::ResultFile& out, std::FILE* log, std::string* err, rating::StartThread start) {
  rating::queue_init(q);
  return rating::run_worker_phase(
      q, in.size(), consumers, Mutex_Lock, log, [&in, &out, &Mutex_Lock] { return EntryRater(in, out, Mutex_Lock); },
      err, start);
}

}  // namespace peakgrade
