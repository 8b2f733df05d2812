// Pair reading and team mixing, shared by the two pair programs.
//
// Their input is a sequence of entries in which entries 0 and 1, 2 and 3, ...
// are teammates.  A reading phase decodes every entry once and stores it,
// together with the slot it doubles when it stands alone; a pair phase then
// takes each pair's two stored records, copies them, lets each copy take the
// values its teammate lifts (team_mix) and gives each copy back the doubled
// slot of its entry alone, so that the mixing never moves the doubling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/decode_entries.h"
#include "engine/name.h"

namespace rating {

// Team mixing of the stored records a and b of one pair into their copies
// a2 and b2.  For k = 7..127, a2.list[k] takes b.list[k] where that is larger
// and a.list[k] == b.list[k - 1]; then b2 the same with the roles exchanged.
// Every comparison and every partner value comes from the stored records, so
// no raise enables another: nothing chains along k, and the raises of one copy
// do not influence those of the other.  Positions 0..6 never change.
// REQUIRES: a2 and b2 hold cpy copies of a and b (or any lists to be raised);
// a2 and b2 are distinct from a, b and each other.
void team_mix(const engine::Name& a, const engine::Name& b, engine::Name& a2, engine::Name& b2);

// name_list and last_list: every entry of a pair program in input order, with
// the doubled slot found for it alone.  Rather than whole records (about
// 2.3 KB each) an element keeps only what the pair phase reads of it: the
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

  // Memory held for element i beyond the vectors' spare capacity.
  std::size_t bytes_held(std::size_t i) const;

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

// The pair preparation of entries i and i + 1: a and b receive the stored
// records, a2 and b2 their cpy copies raised by team_mix; all four carry the
// doubled slot of their own entry alone.
// REQUIRES: i + 1 < list.size(); four distinct records.
void prepare_pair(const PairList& list, std::size_t i, engine::Name& a, engine::Name& b,
                  engine::Name& a2, engine::Name& b2);

struct ReadOutcome {
  engine::ReadStatus status;  // end, too_long or read_error: why the reading stopped
  long last_line;             // line of the last stored entry; 0 when none was stored
};

// "input.txt:<line>: entry "<text>" has no teammate; it was not paired" when
// the list holds an odd number of entries, else empty.
std::string unpaired_notice(const PairList& list, const ReadOutcome& read);

// The reading phase.  `reader` is the pair programs' token reader
// (read_token): an EntryReader that separates entries at line feeds and "+".
// Every entry is split, decoded (value list and skill order) and handed to
// `alone(engine::DecodedEntry&)`, which may complete the record (the shadow
// numbers) and returns the entry's doubled slot when it stands alone; the
// record is then appended to `list`.  Reads until the reader reports anything
// but an entry: the end of the input, an over-long entry (which is dropped
// with the rest of the input) or a read error.  Writes nothing.
template <typename Alone>
ReadOutcome read_entries(engine::EntryReader& reader, engine::DecodeState& state, PairList& list,
                         Alone&& alone) {
  ReadOutcome outcome{engine::ReadStatus::end, 0};
  outcome.status = engine::decode_entries(
      reader, state, [] {},
      [&](engine::DecodedEntry& e) {
        const int last = alone(e);
        list.add(e.name, e.text.NAME_ALL, last);
        outcome.last_line = e.text.line;
      });
  return outcome;
}

}  // namespace rating
