// How long an entry may be, and the size of the buffers that hold its texts.
#pragma once

namespace engine {

inline constexpr int kEntryMax = 100;     // longest entry, in bytes
inline constexpr int kTextBuffer = 256;   // size of every per-entry text buffer

}  // namespace engine
