// The 44 features of a fighter: HP, the seven attributes, one value per skill
// and the shadow term.  They are the input of every rating model.
#pragma once

#include <cstdint>

#include "engine/name.h"

namespace rating {

inline constexpr int kFeatures = 44;                // HP, 7 attributes, 35 skills, shadow term
inline constexpr int kShadowFeature = 43;           // index of the shadow term
inline constexpr std::uint8_t kFindDoubled = engine::kFindDoubled;  // `last`: find the doubled slot now
inline constexpr std::uint8_t kNoDoubled = engine::kNoDoubled;      // `last`: no slot is doubled

// Features for every table but the xp model: skill values weighed along the
// slot order by running chain factors; shadow term from shadow_power.
// REQUIRES: a full decode in n (list, skill_order), n.shadow_power set, and
// n.last set to kFindDoubled or to a kept value (0..15 or kNoDoubled).
// Writes list[0..9] (sorted), levels, last and xp_x.  Allocates nothing and
// touches only `n`, so any thread may call it on its own record.
void get_43(engine::Name& n);

// Features for the xp model: plain slot levels, shadow term from shadow_total.
// Same contract as get_43.
void get_43_XP(engine::Name& n);

// The weighed skill features (8 + id for ids 0..34) from slot levels and
// skill ids, as get_43 computes them: chain1 over ids 0..24, chain2 over 31
// and 32, plain levels for the others.  Writes only the features of the skills
// present in slots 0..15.
void weigh_skills(const std::uint8_t* levels, const std::uint8_t* skill_order, double* x);

// solograde's features 0..42, taken straight from a decode: HP and the seven
// attributes from prop (attributes first, HP last, as calc_prop fills it),
// the skill features weighed from the decode's own levels (whose doubled slot
// and slot bonus the decode has already applied).  x[43..49] are 0; the hide
// bonus is not added.
void solo_features(const engine::Name& n, const std::int32_t prop[8], double x[engine::kFeatureSlots]);

}  // namespace rating
