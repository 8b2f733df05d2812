#include "rating/shadow.h"

#include <algorithm>
#include <cstring>

namespace rating {

namespace {

constexpr char kShadowSuffix[] = "?shadow";
constexpr std::size_t kSuffixLen = sizeof kShadowSuffix - 1;
constexpr double kOneThird = 0.3333333333333333;  // the double nearest to 1/3

}  // namespace

// The shadow is the name keyed once more from the entry's own team state,
// with "?shadow" appended to the name text: the key schedule and value list
// of loading_name, but on `work` and from `entry`'s team state, so the entry's
// own team state is never touched.  Only list[0..30] is needed: HP from the
// sorted first ten values and the seven raw medians.
Shadow calc_shadow(const engine::Name& entry, const char* name_text, engine::Name& work) {
  char key[engine::kStateSize];
  const std::size_t len = std::min(std::strlen(name_text), sizeof key - kSuffixLen - 1);
  std::memcpy(key, name_text, len);
  std::memcpy(key + len, kShadowSuffix, kSuffixLen + 1);

  // work may be entry itself: name_state and team_state are distinct fields.
  std::memcpy(work.name_state, entry.team_state, engine::kStateSize);
  work.list_top = -1;
  engine::key_pass(work.name_state, key);
  engine::key_pass(work.name_state, key);
  engine::calc_list(work, /*capped=*/true);

  std::int32_t prop[8];
  for (int a = 0; a < 7; ++a) {
    prop[a] = engine::median3(work.list[10 + 3 * a], work.list[11 + 3 * a], work.list[12 + 3 * a]);
  }
  std::sort(work.list, work.list + engine::kSortedHead);
  prop[7] = engine::kHpBase + work.list[3] + work.list[4] + work.list[5] + work.list[6];
  return shadow_of(prop);
}

Shadow shadow_of(const std::int32_t prop[8]) {
  Shadow s;
  std::memcpy(s.prop, prop, sizeof s.prop);
  s.shadow_total = shadow_total_of(s.prop, s.prop[7]);
  s.shadow_power = shadow_power_of(s.prop, s.prop[7]);
  return s;
}

// Every line is one IEEE single operation rounded to nearest.  The third of
// h is the double product rounded to single, not h / 3 in single, and it is
// added to -2 r6 before the attribute sum joins: another order changes the
// last bit for about half of all names, and the ratings see that bit.
float shadow_total_of(const std::int32_t r[7], std::int32_t h) {
  const float f0 = static_cast<float>(r[0]), f1 = static_cast<float>(r[1]);
  const float f2 = static_cast<float>(r[2]), f3 = static_cast<float>(r[3]);
  const float f4 = static_cast<float>(r[4]), f5 = static_cast<float>(r[5]);
  const float f6 = static_cast<float>(r[6]);
  const float sum = ((f2 + f3) + (f1 + f0)) + ((f5 + f4) - 210.0f);  // small integers: exact
  const float third = static_cast<float>(static_cast<double>(h) * kOneThird);
  const float rest = (f6 - static_cast<float>(3 * r[6])) + third;
  return sum + rest;
}

// Double products and sums in this grouping, one rounding to single at the end.
float shadow_power_of(const std::int32_t r[7], std::int32_t h) {
  const double p = (2.5 * r[2] + 1.2 * r[3]) + (0.8 * h - 1.2 * r[6]);
  const double q = (2.8 * r[0] + 0.6 * r[1]) + static_cast<double>(r[4] + r[5]);
  return static_cast<float>(p + q);
}

}  // namespace rating
