#include "rating/team_mix.h"

#include <cstring>

#include "engine/line_program.h"
#include "engine/text.h"
#include "rating/cpy.h"

namespace rating {

namespace {

// One direction of the mixing: `to` takes partner[k] at every k where own[k]
// equals partner[k - 1].  The rule looks one place back only (never at
// partner[k + 1]), which makes the mixing asymmetric in the index.
void lift(const std::uint8_t* own, const std::uint8_t* partner, std::uint8_t* to) {
  for (int k = 7; k < engine::kListSize; ++k) {
    if (own[k] == partner[k - 1] && partner[k] > to[k]) to[k] = partner[k];
  }
}

}  // namespace

void team_mix(const engine::Name& a, const engine::Name& b, engine::Name& a2, engine::Name& b2) {
  lift(a.list, b.list, a2.list);
  lift(b.list, a.list, b2.list);
}

void PairList::add(const engine::Name& n, const char* text, int last) {
  Stored s;
  std::memcpy(s.list, n.list, sizeof s.list);
  std::memcpy(s.skill_order, n.skill_order, sizeof s.skill_order);
  s.shadow_total = n.shadow_total;
  s.shadow_power = n.shadow_power;
  s.text_at = texts_.size();
  texts_.insert(texts_.end(), text, text + std::strlen(text) + 1);
  name_list_.push_back(s);
  last_list_.push_back(last);
}

void PairList::load(std::size_t i, engine::Name& dst) const {
  const Stored& s = name_list_[i];
  std::memcpy(dst.list, s.list, sizeof s.list);
  std::memcpy(dst.skill_order, s.skill_order, sizeof s.skill_order);
  dst.shadow_total = s.shadow_total;
  dst.shadow_power = s.shadow_power;
  dst.last = static_cast<std::uint8_t>(last_list_[i]);
  const char* t = texts_.data() + s.text_at;
  std::memcpy(dst.text, t, std::strlen(t) + 1);
}

std::size_t PairList::bytes_held(std::size_t i) const {
  return sizeof(Stored) + sizeof(std::int32_t) + std::strlen(text(i)) + 1;
}

void prepare_pair(const PairList& list, std::size_t i, engine::Name& a, engine::Name& b,
                  engine::Name& a2, engine::Name& b2) {
  list.load(i, a);
  list.load(i + 1, b);
  // The copies carry the stored doubled slots along with the lists: cpy
  // copies `last`, and load has set it from last_list.
  cpy(a2, a);
  cpy(b2, b);
  team_mix(a, b, a2, b2);
}

std::string unpaired_notice(const PairList& list, const ReadOutcome& read) {
  if (list.size() % 2 == 0) return {};
  return std::string(engine::kInputFile) + ":" + std::to_string(read.last_line) + ": entry " +
         engine::quote_visible(list.text(list.size() - 1)) + " has no teammate; it was not paired";
}

}  // namespace rating
