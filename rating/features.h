// The 44 features of a fighter: HP, the seven attributes, one value per skill
// and the shadow term.  They are the input of every rating model.
#pragma once

#include <cstdint>

#include "engine/name.h"
#include "engine/skills.h"

namespace rating {

inline constexpr int kShadowFeature = engine::kSkillFeature + engine::kSkills;  // after HP, 7 attributes, 35 skills
inline constexpr int kFeatures = kShadowFeature + 1;                             // 44
inline constexpr std::uint8_t kFindDoubled = engine::kFindDoubled;  // `last`: find the doubled slot now
inline constexpr std::uint8_t kNoDoubled = engine::kNoDoubled;      // `last`: no slot is doubled

// The feature of skill id `id`.
constexpr int skill_feature(int id) { return engine::kSkillFeature + id; }

// The skill features the feature build and the raters' skill filters read.
inline constexpr int kStealthFeature = skill_feature(engine::kAssassinate);  // 潜行
inline constexpr int kCharmFeature = skill_feature(engine::kCharm);          // 魅惑
inline constexpr int kReviveFeature = skill_feature(engine::kRevive);        // 苏生
inline constexpr int kCloneFeature = skill_feature(engine::kClone);          // 分身
inline constexpr int kIllusionFeature = skill_feature(engine::kShadow);      // 幻术
inline constexpr int kReraiseFeature = skill_feature(engine::kReraise);      // 护符
inline constexpr int kHideFeature = skill_feature(engine::kHide);            // 隐匿
inline constexpr int kWheelFeature = skill_feature(engine::kExchange);       // 命轮

// The shadow term is the shadow number times 幻术 times this.
inline constexpr double kShadowFactor = 0.01;
// What a fighter with 隐匿 gets on top of its 隐匿 feature.
inline constexpr double kHideBonus = 20.0;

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

// The weighed skill features (kSkillFeature + id for ids 0..34) from slot levels and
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
