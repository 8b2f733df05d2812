// The shadow of a fighter: a second decoding under the same team with the
// name text extended by "?shadow".  It reaches the ratings only through two
// single-precision numbers.
#pragma once

#include <cstdint>

#include "engine/name.h"

namespace rating {

struct Shadow {
  std::int32_t prop[8];  // raw medians r0..r6 (攻 防 速 敏 魔 抗 智, without +36), then HP
  float shadow_total;
  float shadow_power;
};

// Decodes the shadow of the entry whose team state is entry.team_state and
// whose name text is `name_text` (NAME).  The decoding overwrites name_state,
// vals, list and list_top of `work`, which may be `entry` itself or a scratch
// record such as name2; nothing else of either record changes.
Shadow calc_shadow(const engine::Name& entry, const char* name_text, engine::Name& work);

// The shadow from its raw medians prop[0..6] and HP prop[7], as the reading
// loop decodes them in batches (engine::Shadows::decode): the result equals
// calc_shadow's for the same entry.
Shadow shadow_of(const std::int32_t prop[8]);

// The two numbers from the raw medians r[0..6] and the shadow HP h, in the
// exact single-precision order of operations that the ratings depend on.
float shadow_total_of(const std::int32_t r[7], std::int32_t h);
float shadow_power_of(const std::int32_t r[7], std::int32_t h);

}  // namespace rating
