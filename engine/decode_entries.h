// The reading loop every calculator shares: read an entry, split it at its
// last "@", decode it.  Entries are decoded kLanes at a time
// (Decoder::decode_batch), which is markedly faster than one by one, and
// handed on one by one in input order, so a caller sees exactly what a
// one-by-one loop would give it.  A program that needs every entry's shadow
// has it decoded in the same batches.
#pragma once

#include <cstdint>

#include "engine/entry.h"
#include "engine/name.h"

namespace engine {

// The current entry: as read, its name and team texts, and its line.
struct EntryText {
  char NAME_ALL[kTextBuffer];
  char NAME[kTextBuffer];
  char TEAM[kTextBuffer];
  long line;  // line of input.txt on which the entry starts
};

// A decoded entry.
struct DecodedEntry {
  EntryText text;
  Name name;
  std::int32_t prop[8];         // 攻 防 速 敏 魔 抗 智, then HP
  std::int32_t shadow_prop[8];  // with Shadows::decode: the shadow's raw medians r0..r6, then its HP
};

// Whether the loop decodes every entry's shadow (Decoder::shadow_batch).
enum class Shadows { skip, decode };

// Everything the loop works with.  Large (kLanes whole records): a program
// keeps one for its run.
struct DecodeState {
  DecodeState() = default;
  explicit DecodeState(Shadows s) : shadows(s) {}

  Shadows shadows = Shadows::skip;
  Decoder decoder;
  DecodedEntry batch[kLanes];
};

// Reads entries until the reader reports anything but an entry, and returns
// that status.  `before_read()` runs before every read (for progress lines);
// `per_entry(DecodedEntry&)` gets every entry decoded (load_team, loading_name,
// calc_prop into prop, calc_skills, and the shadow when state.shadows asks
// for it), in input order.  An entry read before the one that ends the
// reading is still handed on.
template <typename BeforeRead, typename PerEntry>
ReadStatus decode_entries(EntryReader& reader, DecodeState& state, BeforeRead&& before_read,
                          PerEntry&& per_entry) {
  Decoder::Lane lanes[kLanes];
  Decoder::ShadowLane shadows[kLanes];
  for (int k = 0; k < kLanes; ++k) {
    DecodedEntry& e = state.batch[k];
    lanes[k] = {&e.name, e.text.TEAM, e.text.NAME, e.prop};
    shadows[k] = {&e.name, e.text.NAME, e.shadow_prop};
  }
  for (;;) {
    int got = 0;
    ReadStatus status = ReadStatus::entry;
    while (got < kLanes) {
      before_read();
      EntryText& t = state.batch[got].text;
      status = reader.read(t.NAME_ALL);
      if (status != ReadStatus::entry) break;
      split_entry(t.NAME_ALL, t.NAME, t.TEAM);
      t.line = reader.line();
      ++got;
    }
    if (got > 0) {
      state.decoder.decode_batch(lanes, got);
      if (state.shadows == Shadows::decode) state.decoder.shadow_batch(shadows, got);
    }
    for (int k = 0; k < got; ++k) per_entry(state.batch[k]);
    if (status != ReadStatus::entry) return status;
  }
}

}  // namespace engine
