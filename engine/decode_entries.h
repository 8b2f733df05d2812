// The reading loop every calculator shares: read an entry, split it at its
// last "@", decode it.  Entries are decoded kLanes at a time
// (Decoder::decode_batch), which is markedly faster than one by one, and
// handed on one by one in input order, so a caller sees exactly what a
// one-by-one loop would give it.  A program that needs every entry's shadow
// has it decoded in the same batches.
#pragma once

#include <cstdint>
#include <cstring>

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

// Decodes the first `got` entries of state.batch, whose texts are split, and
// hands them to per_entry in order.  A step of the two loops below.
template <typename PerEntry>
void decode_batch_of(DecodeState& state, int got, PerEntry&& per_entry) {
  Decoder::Lane lanes[kLanes];
  Decoder::ShadowLane shadows[kLanes];
  for (int k = 0; k < kLanes; ++k) {
    DecodedEntry& e = state.batch[k];
    lanes[k] = {&e.name, e.text.TEAM, e.text.NAME, e.prop};
    shadows[k] = {&e.name, e.text.NAME, e.shadow_prop};
  }
  state.decoder.decode_batch(lanes, got);
  if (state.shadows == Shadows::decode) state.decoder.shadow_batch(shadows, got);
  for (int k = 0; k < got; ++k) per_entry(state.batch[k]);
}

// Reads entries until the reader reports anything but an entry, and returns
// that status.  `before_read()` runs before every read (for progress lines);
// `per_entry(DecodedEntry&)` gets every entry decoded (load_team, loading_name,
// calc_prop into prop, calc_skills, and the shadow when state.shadows asks
// for it), in input order.  An entry read before the one that ends the
// reading is still handed on.
template <typename BeforeRead, typename PerEntry>
ReadStatus decode_entries(EntryReader& reader, DecodeState& state, BeforeRead&& before_read,
                          PerEntry&& per_entry) {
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
    if (got > 0) decode_batch_of(state, got, per_entry);
    if (status != ReadStatus::entry) return status;
  }
}

// Entries read by another thread: `count` texts as EntryReader::read leaves
// them, with their lines.
struct ReadEntries {
  const char (*texts)[kTextBuffer];
  const long* lines;
  int count;
};

// Splits and decodes entries read earlier, as decode_entries would have, and
// hands them to per_entry(DecodedEntry&) in order.  A worker thread decodes
// its share of the input so, with a state of its own.
template <typename PerEntry>
void decode_read(DecodeState& state, const ReadEntries& read, PerEntry&& per_entry) {
  for (int at = 0; at < read.count; at += kLanes) {
    const int got = read.count - at < kLanes ? read.count - at : kLanes;
    for (int k = 0; k < got; ++k) {
      EntryText& t = state.batch[k].text;
      std::memcpy(t.NAME_ALL, read.texts[at + k], kTextBuffer);
      split_entry(t.NAME_ALL, t.NAME, t.TEAM);
      t.line = read.lines[at + k];
    }
    decode_batch_of(state, got, per_entry);
  }
}

}  // namespace engine
