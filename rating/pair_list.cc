/*
 * Appends elements to three parallel stores, for records, doubled slots and texts, and joins them
 * again by index and text offset when an element is loaded.
 */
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
    // A block is allocated only when the existing ones are full: element 4096 needs the second
    // one. A spare block left by a failed try makes the capacity exceed size_, so it is used
    // first.
    if (size_ == name_list_.size() * kBlock) {
      name_list_.push_back(nullptr);
      name_list_.back().reset(new Stored[kBlock]);
    }
    texts_.insert(texts_.end(), text, text + len);
    last_list_.push_back(last);
  } catch (const std::bad_alloc&) {
    // Undo the part that was appended, so the lists stay parallel.  An
    // empty block, or a block pointer without a block, stays for the next
    // try.
    texts_.resize(text_at);
    if (last_list_.size() > size_) last_list_.pop_back();
    if (!name_list_.empty() && name_list_.back() == nullptr) name_list_.pop_back();
    return false;
  }
  // Nothing from here on can throw, so the element counts only once its slot and text are stored.
  name_list_[size_ / kBlock][size_ % kBlock] = Stored{r, text_at};
  ++size_;
  return true;
}

void PairList::load(std::size_t i, engine::Name& dst) const {
  const Stored& s = stored(i);
  std::memcpy(dst.list, s.r.list, sizeof s.r.list);
  std::memcpy(dst.skill_order, s.r.skill_order, sizeof s.r.skill_order);
  dst.shadow_total = s.r.shadow_total;
  dst.shadow_power = s.r.shadow_power;
  dst.last = static_cast<std::uint8_t>(last_list_[i]);
  const char* t = texts_.data() + s.text_at;
  std::memcpy(dst.text, t, std::strlen(t) + 1);
}

}  // namespace rating
