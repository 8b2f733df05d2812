#include "rating/pair_list.h"

#include <cstring>
#include <new>

namespace rating {

PairList::Record PairList::record_of(const engine::Name& n) {
  Record r;
  std::memcpy(r.list, n.list, sizeof r.list);
  std::memcpy(r.skill_order, n.skill_order, sizeof r.skill_order);
  r.shadow_total = n.shadow_total;
  r.shadow_power = n.shadow_power;
  return r;
}

bool PairList::add(const Record& r, const char* text, int last) {
  const std::size_t len = std::strlen(text) + 1;
  if (bytes() + kBytesPerElement + len > limit_) return false;
  const std::size_t text_at = texts_.size();
  try {
    texts_.insert(texts_.end(), text, text + len);
    name_list_.push_back(Stored{r, text_at});
    last_list_.push_back(last);
  } catch (const std::bad_alloc&) {
    // Undo the part that was appended, so the lists stay parallel.
    texts_.resize(text_at);
    if (name_list_.size() > last_list_.size()) name_list_.pop_back();
    return false;
  }
  return true;
}

void PairList::load(std::size_t i, engine::Name& dst) const {
  const Stored& s = name_list_[i];
  std::memcpy(dst.list, s.r.list, sizeof s.r.list);
  std::memcpy(dst.skill_order, s.r.skill_order, sizeof s.r.skill_order);
  dst.shadow_total = s.r.shadow_total;
  dst.shadow_power = s.r.shadow_power;
  dst.last = static_cast<std::uint8_t>(last_list_[i]);
  const char* t = texts_.data() + s.text_at;
  std::memcpy(dst.text, t, std::strlen(t) + 1);
}

}  // namespace rating
