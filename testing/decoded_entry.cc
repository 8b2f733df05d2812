/*
 * Decodes a single entry with a decoder built for that call, so no earlier entry can influence the
 * result.
 */
#include "testing/decoded_entry.h"

#include <cstring>

#include "engine/entry.h"

namespace testing_support {

engine::Name decoded_entry(const char* entry) {
  char all[engine::kTextBuffer] = {}, nm[engine::kTextBuffer], team[engine::kTextBuffer];
  // strncpy does not terminate an entry it cuts; the zero-filled array does.
  std::strncpy(all, entry, engine::kEntryMax);
  engine::split_entry(all, nm, team);
  engine::Name n{};
  engine::Decoder().decode(n, team, nm, nullptr);
  return n;
}

}  // namespace testing_support
