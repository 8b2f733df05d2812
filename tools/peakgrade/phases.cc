#include "tools/peakgrade/phases.h"

#include <memory>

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

// What the reading phase works with: the decoding loop's state (with the
// shadows), and the copy whose doubled slot is searched.
struct Reading {
  engine::DecodeState decoding{engine::Shadows::decode};
  engine::Name name2;
};

}  // namespace

engine::ReadStatus read_entries(engine::EntryReader& reader, rating::RaiseInput& in, std::FILE* log) {
  auto r = std::make_unique<Reading>();
  std::int32_t counter = 1;
  // The list stays in scan order: no attribute step may sort it after the
  // skills are drawn, since the raises of positions 7..9 replace the value
  // that stands there in scan order.
  return engine::decode_entries(reader, r->decoding, [] {}, [&](engine::DecodedEntry& e) {
    e.name.shadow_power = rating::shadow_of(e.shadow_prop).shadow_power;
    rating::store_entry(in, e.name, e.text.NAME_ALL, r->name2);
    if (++counter % kProgressEntries == 0) std::fprintf(log, "ccnnt=%d\n", counter);
  });
}

bool rate_entries(rating::QData& q, std::mutex& Mutex_Lock, const rating::RaiseInput& in, int consumers,
                  program::ResultFile& out, std::FILE* log, std::string* err, rating::StartThread start) {
  rating::queue_init(q);
  return rating::run_worker_phase(
      q, in.size(), consumers, Mutex_Lock, log, [&in, &out, &Mutex_Lock] { return EntryRater(in, out, Mutex_Lock); },
      err, start);
}

}  // namespace peakgrade
