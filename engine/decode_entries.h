// The reading loop every calculator shares: read an entry, split it at its
// last "@", decode it.  Entries are decoded two at a time (Decoder::decode2),
// which is markedly faster than one by one, and handed on one by one in
// input order, so a caller sees exactly what a one-by-one loop would give it.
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
  std::int32_t prop[8];  // 攻 防 速 敏 魔 抗 智, then HP
};

// Everything the loop works with.  Large (two whole records): a program
// keeps one for its run.
struct DecodeState {
  Decoder decoder;
  DecodedEntry batch[2];
};

// Reads entries until the reader reports anything but an entry, and returns
// that status.  `before_read()` runs before every read (for progress lines);
// `per_entry(DecodedEntry&)` gets every entry decoded (load_team, loading_name,
// calc_prop into prop, calc_skills), in input order.  An entry read before
// the one that ends the reading is still handed on.
template <typename BeforeRead, typename PerEntry>
ReadStatus decode_entries(EntryReader& reader, DecodeState& state, BeforeRead&& before_read,
                          PerEntry&& per_entry) {
  for (;;) {
    int got = 0;
    ReadStatus status = ReadStatus::entry;
    while (got < 2) {
      before_read();
      EntryText& t = state.batch[got].text;
      status = reader.read(t.NAME_ALL);
      if (status != ReadStatus::entry) break;
      split_entry(t.NAME_ALL, t.NAME, t.TEAM);
      t.line = reader.line();
      ++got;
    }
    DecodedEntry& a = state.batch[0];
    DecodedEntry& b = state.batch[1];
    if (got == 2) {
      state.decoder.decode2(a.name, a.text.TEAM, a.text.NAME, a.prop, b.name, b.text.TEAM, b.text.NAME, b.prop);
    } else if (got == 1) {
      state.decoder.decode(a.name, a.text.TEAM, a.text.NAME, a.prop);
    }
    for (int k = 0; k < got; ++k) per_entry(state.batch[k]);
    if (status != ReadStatus::entry) return status;
  }
}

}  // namespace engine
