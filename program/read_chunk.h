// A chunk of entries read on the calling thread, for a worker to decode.
//
// The entry reader is sequential, so the thread that owns the input reads a
// chunk of entries as they come, with their lines, and the chunk goes to a
// worker thread whole (program/ordered_pool.h).
#pragma once

#include "engine/decode_entries.h"
#include "engine/entry.h"
#include "engine/text_limits.h"

namespace program {

struct ReadChunk {
  // Entries per chunk: a few hundred microseconds of a worker's time, so
  // that handing a chunk over costs nothing beside it.
  static constexpr int kEntries = 128;

  char texts[kEntries][engine::kTextBuffer];
  long lines[kEntries];
  int count = 0;
  engine::ReadStatus status = engine::ReadStatus::entry;  // entry: the input goes on after the chunk

  engine::ReadEntries entries() const { return {texts, lines, count}; }
};

// Reads up to ReadChunk::kEntries entries into `c`, running before_read()
// before every read as the one-by-one loop does.  Returns whether the input
// goes on after the chunk; c.status says why it does not.
template <typename BeforeRead>
bool fill_chunk(engine::EntryReader& reader, ReadChunk& c, BeforeRead&& before_read) {
  c.count = 0;
  c.status = engine::ReadStatus::entry;
  while (c.count < ReadChunk::kEntries) {
    before_read();
    c.status = reader.read(c.texts[c.count]);
    if (c.status != engine::ReadStatus::entry) return false;
    c.lines[c.count++] = reader.line();
  }
  return true;
}

}  // namespace program
