// The stored entries of a pair program, compact, in input order.
//
// The reading phase of a pair program decodes every entry once; the pair
// phase reads each entry twice (as itself and beside its teammate), so only
// what that phase needs is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/name.h"

namespace rating {

// name_list and last_list: every entry of a pair program in input order, with
// the doubled slot found for it alone.  Rather than whole records (about
// 1.9 KB each) an element keeps only what the pair phase reads of it: the
// value list as decoded (list[0..9] in scan order, not sorted), the skill
// order, the two shadow numbers and the entry's text.  Filled in the reading
// phase, only read afterwards.  Not thread-safe while it grows; const access
// is safe from any number of threads.
class PairList {
 public:
  // What an element keeps of a decoded entry beside its text and doubled
  // slot.  A worker thread takes it from its own record; the list appends it.
  struct Record {
    std::uint8_t list[engine::kListSize];
    std::uint8_t skill_order[engine::kSkillIds];
    float shadow_total;
    float shadow_power;
  };
  // The fields of `n` that an element keeps (list, skill_order,
  // shadow_total, shadow_power).
  static Record record_of(const engine::Name& n);

  // Appends a record, its entry's text as read and its doubled slot (0..15,
  // or 255 when it has none).  Returns false, and leaves the list as it
  // was, when the memory for it cannot be had: the allocation fails, or the
  // list would pass the limit set with limit_memory.
  // REQUIRES: text holds at most engine::kEntryMax bytes.
  bool add(const Record& r, const char* text, int last);
  bool add(const engine::Name& n, const char* text, int last) { return add(record_of(n), text, last); }

  // Makes add fail once the list would hold more than `bytes` (see bytes()),
  // as it fails when memory runs out; without a limit only the allocations
  // can fail.  Lets a test run out of memory without taking it.
  void limit_memory(std::size_t bytes) { limit_ = bytes; }
  // What the elements take: records, doubled slots and texts.  The lists'
  // spare room, up to as much again while they grow, comes on top.
  std::size_t bytes() const { return size() * kBytesPerElement + texts_.size(); }
  // An element's bytes beside its text.
  static constexpr std::size_t kBytesPerElement = sizeof(Record) + sizeof(std::size_t) + sizeof(std::int32_t);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Writes element i into `dst`: the fields that cpy copies (with last set to
  // the element's doubled slot) and the text, NUL-terminated.  Every other
  // field of dst keeps its content.  REQUIRES: i < size().
  void load(std::size_t i, engine::Name& dst) const;

  // The doubled slot of element i alone (last_list[i]).
  int last(std::size_t i) const { return last_list_[i]; }
  // The text of element i as read.
  const char* text(std::size_t i) const { return texts_.data() + stored(i).text_at; }

 private:
  struct Stored {
    Record r;
    std::size_t text_at;  // offset of the NUL-terminated text in texts_
  };

  // The records in blocks of a fixed size: the list grows without moving
  // what it holds, which for millions of entries would be most of the time
  // the reading phase cannot share among threads.
  static constexpr std::size_t kBlock = 4096;
  const Stored& stored(std::size_t i) const { return name_list_[i / kBlock][i % kBlock]; }

  std::vector<std::unique_ptr<Stored[]>> name_list_;
  std::size_t size_ = 0;
  std::vector<std::int32_t> last_list_;
  std::vector<char> texts_;  // the entries' texts, one after the other
  std::size_t limit_ = static_cast<std::size_t>(-1);
};

}  // namespace rating
