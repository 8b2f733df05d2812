// One entry decoded alone, as the tests of stored records compare against.
#pragma once

#include "engine/name.h"

namespace testing_support {

// `entry` (at most 100 bytes are taken) split at its last "@" and decoded by
// a fresh decoder.
engine::Name decoded_entry(const char* entry);

}  // namespace testing_support
