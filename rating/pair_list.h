// The stored entries of a pair program, compact, in input order.
//
// The reading phase of a pair program decodes every entry once; the pair
// phase reads each entry twice (as itself and beside its teammate), so only
// what that phase needs is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/name.h"

namespace rating {

// name_list and last_list: every entry of a pair program in input order, with
// the doubled slot found for it alone.  Rather than whole records (about
// 2.1 KB each) an element keeps only what the pair phase reads of it: the
// value list as decoded (list[0..9] in scan order, not sorted), the skill
// order, the two shadow numbers and the entry's text.  Filled in the reading
// phase, only read afterwards.  Not thread-safe while it grows; const access
// is safe from any number of threads.
class PairList {
 public:
  // Appends the decoded entry in `n` (list, skill_order, shadow_total,
  // shadow_power), its text as read and its doubled slot (0..15, or 255 when
  // it has none).  REQUIRES: text holds at most engine::kEntryMax bytes.
  void add(const engine::Name& n, const char* text, int last);

  std::size_t size() const { return name_list_.size(); }
  bool empty() const { return name_list_.empty(); }

  // Writes element i into `dst`: the fields that cpy copies (with last set to
  // the element's doubled slot) and the text, NUL-terminated.  Every other
  // field of dst keeps its content.  REQUIRES: i < size().
  void load(std::size_t i, engine::Name& dst) const;

  // The doubled slot of element i alone (last_list[i]).
  int last(std::size_t i) const { return last_list_[i]; }
  // The text of element i as read.
  const char* text(std::size_t i) const { return texts_.data() + name_list_[i].text_at; }

 private:
  struct Stored {
    std::uint8_t list[engine::kListSize];
    std::uint8_t skill_order[engine::kSkillIds];
    float shadow_total;
    float shadow_power;
    std::size_t text_at;  // offset of the NUL-terminated text in texts_
  };

  std::vector<Stored> name_list_;
  std::vector<std::int32_t> last_list_;
  std::vector<char> texts_;  // the entries' texts, one after the other
};

}  // namespace rating
