#include "rating/features.h"

#include <algorithm>
#include <cstring>

#include "engine/skills.h"

namespace rating {

namespace {

// The skills of ids 0..24 share one running factor, chain1: each skill counts
// with the factor left by the low-id skills in earlier slots, and then shrinks
// it by (1 - level * rate).  So the first skill of the chain counts whole and
// later ones count less the more levels came before them.  The rates are
// multiples of 1/128 (computed in double, as the literals below round to).
constexpr double kRateOf[engine::kLastLowId + 1] = {
    0.0078125,  0.0078125,  0.0078125,   0.0078125, 0.0078125,   // 0..4
    0.0078125,  0.0078125,  0.0078125,   0.0078125, 0.00234375,  // 5..9: 命轮 0.3/128
    0.0078125,  0.0078125,  0.0078125,   0.0078125, 0.0078125,   // 10..14
    0.0078125,  0.00234375, 0.0078125,   0.002734375,            // 15..18: 苏生 0.3/128, 铁壁 0.35/128
    0.0046875,  0.00546875, 0.0078125,   0.00546875,             // 19..22: 蓄力 0.6/128, 聚气 and 血祭 0.7/128
    0.0078125,  0.0078125,                                       // 23, 24
};
static_assert(kRateOf[9] == 0.3 / 128 && kRateOf[16] == 0.3 / 128 && kRateOf[18] == 0.35 / 128 &&
              kRateOf[19] == 0.6 / 128 && kRateOf[20] == 0.7 / 128 && kRateOf[22] == 0.7 / 128);

// 吞噬 and 召灵 share a second factor with the rate 1/128.
constexpr double kChain2Rate = 0.0078125;

using engine::kSkillFeature;

// Features 0..7: HP, then the seven attributes, from prop as calc_prop fills
// it (attributes first, HP last).
void hp_and_attributes(const std::int32_t prop[8], double* x) {
  x[0] = static_cast<double>(prop[7]);
  for (int a = 0; a < 7; ++a) x[1 + a] = static_cast<double>(prop[a]);
}

// Steps 1 to 6 of a feature build: sorted list head, HP and attributes,
// slot levels, the doubled slot (found now when `last` asks for it) and the
// slot bonus of slots 14 and 15.
void attributes_and_levels(engine::Name& n) {
  std::sort(n.list, n.list + engine::kSortedHead);
  std::memset(n.xp_x, 0, sizeof n.xp_x);
  std::int32_t prop[8];
  engine::calc_prop(n, prop);
  hp_and_attributes(prop, n.xp_x);
  n.last = engine::slot_levels(n.list, n.skill_order, n.last, n.levels);
}

// Plain slot levels as skill features (the xp model's features).
void plain_skills(const std::uint8_t* levels, const std::uint8_t* skill_order, double* x) {
  for (int s = 0; s < engine::kSlots; ++s) {
    const int id = skill_order[s];
    if (id <= engine::kLastSkillId) x[kSkillFeature + id] = static_cast<double>(levels[s]);
  }
}

// The shadow term from a shadow number and the 幻术 feature, then the hide
// bonus.
void shadow_and_hide(double* x, float shadow) {
  x[kShadowFeature] = x[kIllusionFeature] > 0.0
                          ? static_cast<double>(shadow) * (x[kIllusionFeature] * kShadowFactor)
                          : 0.0;
  if (x[kHideFeature] > 0.0) x[kHideFeature] += kHideBonus;
}

}  // namespace

// Each step below is its own double operation (product, lv * r, 1 - that,
// product with the factor); the value takes the factor from before its own
// update.  Both factors stay positive: no level exceeds 106 and
// 106 / 128 < 1.
void weigh_skills(const std::uint8_t* levels, const std::uint8_t* skill_order, double* x) {
  double chain1 = 1.0;
  double chain2 = 1.0;
  for (int s = 0; s < engine::kSlots; ++s) {
    const int id = skill_order[s];
    const double lv = static_cast<double>(levels[s]);
    if (id <= engine::kLastLowId) {
      x[kSkillFeature + id] = lv * chain1;
      const double step = lv * kRateOf[id];
      chain1 = chain1 * (1.0 - step);
    } else if (id == engine::kMerge || id == engine::kZombie) {
      x[kSkillFeature + id] = lv * chain2;
      const double step = lv * kChain2Rate;
      chain2 = chain2 * (1.0 - step);
    } else if (id <= engine::kLastSkillId) {
      x[kSkillFeature + id] = lv;
    }
  }
}

void get_43(engine::Name& n) {
  attributes_and_levels(n);
  weigh_skills(n.levels, n.skill_order, n.xp_x);
  shadow_and_hide(n.xp_x, n.shadow_power);
}

void get_43_XP(engine::Name& n) {
  attributes_and_levels(n);
  plain_skills(n.levels, n.skill_order, n.xp_x);
  shadow_and_hide(n.xp_x, n.shadow_total);
}

void solo_features(const engine::Name& n, const std::int32_t prop[8], double x[engine::kFeatureSlots]) {
  std::memset(x, 0, sizeof(double) * engine::kFeatureSlots);
  hp_and_attributes(prop, x);
  weigh_skills(n.levels, n.skill_order, x);
}

}  // namespace rating
