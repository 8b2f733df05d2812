// Copy of exactly the fields the feature builders read.
#pragma once

#include <cstring>

#include "engine/name.h"

namespace rating {

// Copies shadow_total, last, shadow_power, list and skill_order from `src` to
// `dst`; every other field of `dst` keeps its content.  The result can be
// given to get_43 or get_43_XP.
inline void cpy(engine::Name& dst, const engine::Name& src) {
  dst.shadow_total = src.shadow_total;
  dst.last = src.last;
  dst.shadow_power = src.shadow_power;
  std::memcpy(dst.list, src.list, sizeof dst.list);
  std::memcpy(dst.skill_order, src.skill_order, sizeof dst.skill_order);
}

}  // namespace rating
