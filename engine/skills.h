// Skill ids, their names, and the order in which a sheet lists skills.
//
// Ids 0..24 can carry a level and be doubled, 25..34 can carry a level but are
// never doubled, 35..39 are empty slots that never carry one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr int kSkills = 35;         // ids 0..34 name a skill
inline constexpr int kLastLowId = 24;      // ids 0..24 may be doubled
inline constexpr int kLastSkillId = kSkills - 1;  // ids 35..39 are empty

using SkillNames = std::array<std::string_view, kSkills>;

// Chinese display names, in id order.
extern const SkillNames skill_display_names;
// Internal identifiers ("SklFire" .. "SklHide"; id 8 is "sklHalf"), in id order.
extern const SkillNames skill_internal_names;

// Skill ids; the feature of id k is kSkillFeature + k (engine/name.h).
enum SkillId : int {
  kFire = 0, kIce, kThunder, kQuake, kAbsorb, kPoison, kRapid, kCritical, kHalf, kExchange,
  kBerserk, kCharm, kHaste, kSlow, kCurse, kHeal, kRevive, kDisperse, kIron, kCharge,
  kAccumulate, kAssassinate, kSummon, kClone, kShadow, kDefend, kProtect, kReflect,
  kReraise, kShield, kCounter, kMerge, kZombie, kUpgrade, kHide,
};

struct Skill {
  std::int32_t level;
  std::int32_t id;
};

// Sheet order: higher level first, equal levels by lower id.
inline bool cmp(Skill a, Skill b) { return a.level != b.level ? a.level > b.level : a.id < b.id; }

}  // namespace engine
