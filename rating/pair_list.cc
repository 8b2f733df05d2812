#include "rating/pair_list.h"

#include <cstring>

namespace rating {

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

}  // namespace rating
