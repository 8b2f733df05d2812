#include "tools/peakgrade/phases.h"

#include <memory>

#include "engine/line_program.h"
#include "engine/name.h"
#include "rating/shadow.h"

namespace peakgrade {

rating::ModelTag model_of_choice(int tptp) {
  using rating::ModelTag;
  constexpr ModelTag kTag[kHighestChoice - kLowestChoice + 1] = {
      ModelTag::cp, ModelTag::fp, ModelTag::dp, ModelTag::fs, ModelTag::fspj, ModelTag::hs, ModelTag::hspj};
  return kTag[tptp - kLowestChoice];
}

namespace {

// The records of one entry's decoding, overwritten for every entry.
struct Reading {
  engine::Decoder decoder;
  engine::EntryText entry;
  engine::Name name;   // the entry
  engine::Name name2;  // its shadow; then the copy whose doubled slot is searched
};

}  // namespace

engine::ReadStatus read_entries(engine::EntryReader& reader, rating::RaiseInput& in, std::FILE* log) {
  auto r = std::make_unique<Reading>();
  engine::EntryText& e = r->entry;
  std::int32_t counter = 1;
  for (;;) {
    const engine::ReadStatus status = reader.read(e.NAME_ALL);
    if (status != engine::ReadStatus::entry) return status;
    engine::split_entry(e.NAME_ALL, e.NAME, e.TEAM);
    // The list stays in scan order: no attribute step may sort it after the
    // skills are drawn, since the raises of positions 7..9 replace the value
    // that stands there in scan order.
    r->decoder.decode(r->name, e.TEAM, e.NAME, nullptr);
    r->name.shadow_power = rating::calc_shadow(r->name, e.NAME, r->name2).shadow_power;
    rating::store_entry(in, r->name, e.NAME_ALL, r->name2);
    if (++counter % kProgressEntries == 0) std::fprintf(log, "ccnnt=%d\n", counter);
  }
}

bool rate_entries(rating::QData& q, std::mutex& Mutex_Lock, const rating::RaiseInput& in, int consumers,
                  platform::TextWriter& out, std::FILE* log, std::string* err) {
  struct Search {
    rating::RaiseSearch search;
    platform::TextWriter* out;
    std::mutex* lock;
    void operator()(std::int32_t o) { search.run(o, *out, *lock); }
  };
  rating::queue_init(q);
  return rating::run_worker_phase(
      q, in.size(), consumers, Mutex_Lock, log,
      [&in, &out, &Mutex_Lock] { return Search{rating::RaiseSearch(in), &out, &Mutex_Lock}; }, err);
}

}  // namespace peakgrade
