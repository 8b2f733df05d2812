#include "rating/features.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/skills.h"

namespace rating {
namespace {

using namespace engine;

struct Slot {
  int id;     // -1: any id left over, without a level
  int level;  // raw slot level before doubling and bonus; 0 = none
};

// A record whose slots 0.. hold the given skills and levels (every list value
// of a slot is level + 10) and whose other slots hold the remaining ids, in
// id order, without a level.  list[0..30] gives HP 154 and attributes of 36.
Name record(const std::vector<Slot>& slots, std::uint8_t last) {
  Name n{};
  bool used[kSkillIds] = {};
  bool placed[kSkillIds] = {};
  for (std::size_t s = 0; s < slots.size(); ++s) {
    if (slots[s].id < 0) continue;
    n.skill_order[s] = static_cast<std::uint8_t>(slots[s].id);
    used[slots[s].id] = placed[s] = true;
    const int v = slots[s].level == 0 ? 5 : slots[s].level + 10;
    std::memset(n.list + 64 + 4 * s, v, 4);
  }
  int id = 0;
  for (int s = 0; s < kSkillIds; ++s) {
    if (placed[s]) continue;
    while (used[id]) ++id;
    n.skill_order[s] = static_cast<std::uint8_t>(id++);
  }
  n.last = last;
  return n;
}

double feature(const Name& n, int skill) { return n.xp_x[skill_feature(skill)]; }

// The worked example of the chain factors: 冰冻 has a raw level of 15 and,
// as the last low-id slot with a level, is doubled to 30.
TEST(Get43, WorkedExampleOfTheChains) {
  const std::vector<Slot> slots = {{kFire, 20}, {kExchange, 10}, {kIce, 15},
                                   {kMerge, 12}, {kZombie, 8},    {kDefend, 7}};
  Name n = record(slots, kFindDoubled);
  get_43(n);
  EXPECT_EQ(n.last, 2);
  EXPECT_EQ(feature(n, kFire), 20.0);
  EXPECT_EQ(feature(n, kExchange), 8.4375);
  EXPECT_EQ(feature(n, kIce), 24.71923828125);
  EXPECT_EQ(feature(n, kMerge), 12.0);
  EXPECT_EQ(feature(n, kZombie), 7.25);
  EXPECT_EQ(feature(n, kDefend), 7.0);
  for (int f = 0; f < kFeatureSlots; ++f) {
    if (f >= 8 && f < 8 + kSkills && (f - 8 == kFire || f - 8 == kExchange || f - 8 == kIce ||
                                      f - 8 == kMerge || f - 8 == kZombie || f - 8 == kDefend)) {
      continue;
    }
    EXPECT_EQ(n.xp_x[f], f == 0 ? 154.0 : f <= 7 ? 36.0 : 0.0) << "feature " << f;
  }

  Name p = record(slots, kFindDoubled);
  get_43_XP(p);
  EXPECT_EQ(p.last, 2);
  const double plain[] = {feature(p, kFire), feature(p, kExchange), feature(p, kIce),
                          feature(p, kMerge), feature(p, kZombie), feature(p, kDefend)};
  EXPECT_EQ(std::vector<double>(plain, plain + 6), (std::vector<double>{20, 10, 30, 12, 8, 7}));
}

TEST(Get43, AttributesFromTheSortedList) {
  Name n = record({}, kFindDoubled);
  const std::uint8_t head[10] = {63, 1, 50, 7, 30, 2, 44, 9, 60, 11};  // sorted: 1 2 7 9 11 30 44 50 60 63
  std::memcpy(n.list, head, 10);
  const std::uint8_t attr[21] = {5, 9, 7, 0, 0, 63, 63, 63, 63, 1, 2, 3, 40, 20, 30, 10, 11, 12, 33, 22, 11};
  std::memcpy(n.list + 10, attr, 21);
  get_43(n);
  EXPECT_EQ(n.list[0], 1);
  EXPECT_EQ(n.list[9], 63);
  EXPECT_EQ(n.xp_x[0], 154.0 + 9 + 11 + 30 + 44);
  const double medians[7] = {7, 0, 63, 2, 30, 11, 22};
  for (int a = 0; a < 7; ++a) EXPECT_EQ(n.xp_x[1 + a], medians[a] + 36) << "attribute " << a;

  for (int v : {0, 63}) {
    Name m = record({}, kFindDoubled);
    std::memset(m.list, v, 10);
    get_43(m);
    EXPECT_EQ(m.xp_x[0], v == 0 ? 154.0 : 406.0);
  }
}

// The doubled slot: found with 254, kept otherwise; the slot bonus of slots
// 14 and 15 skips the doubled slot.
TEST(Get43, DoubledSlotAndSlotBonus) {
  struct Case {
    const char* what;
    std::vector<Slot> slots;  // {id, raw level} for slots 0..
    std::uint8_t last_in;
    std::uint8_t bonus[4];    // list[60..63]
    std::uint8_t last_out;
    std::vector<int> levels;  // expected levels of slots 0..15
  };
  auto at = [](std::initializer_list<std::pair<int, Slot>> placed) {
    std::vector<Slot> v(16, Slot{-1, 0});
    for (const auto& [slot, sk] : placed) v[slot] = sk;
    return v;
  };
  const Case cases[] = {
      {"no low id with a level: none doubled, both bonuses",
       at({{0, {kDefend, 10}}, {14, {kShield, 8}}, {15, {kCounter, 12}}}), kFindDoubled, {3, 9, 20, 30},
       kNoDoubled, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11, 24}},
      {"slot 14 doubled, no bonus for it, slot 15 still gets one",
       at({{0, {kFire, 5}}, {14, {kThunder, 9}}, {15, {kCounter, 12}}}), kFindDoubled, {50, 50, 2, 40}, 14,
       {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18, 14}},
      {"slot 15 doubled, slot 14 gets its bonus",
       at({{14, {kShield, 8}}, {15, {kQuake, 4}}}), kFindDoubled, {50, 50, 50, 50}, 15,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 8}},
      {"kept slot 3 stays doubled although slot 9 is a later low id",
       at({{3, {kFire, 6}}, {9, {kIce, 5}}}), 3, {0, 0, 0, 0}, 3,
       {0, 0, 0, 12, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0}},
      {"kept slot without a level stays 0", at({{3, {kFire, 6}}}), 5, {0, 0, 0, 0}, 5,
       {0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"kept 255 doubles nothing", at({{0, {kFire, 6}}}), kNoDoubled, {0, 0, 0, 0}, kNoDoubled,
       {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Name n = record(c.slots, c.last_in);
    std::memcpy(n.list + 60, c.bonus, 4);
    get_43(n);
    EXPECT_EQ(n.last, c.last_out) << c.what;
    EXPECT_EQ(std::vector<int>(n.levels, n.levels + 16), c.levels) << c.what;
  }
}

TEST(Get43, ShadowTermAndHideBonus) {
  Name n = record({{kShadow, 20}, {kHide, 5}}, kNoDoubled);
  n.shadow_power = 507.0f;
  n.shadow_total = 90.0f;
  get_43(n);
  EXPECT_EQ(feature(n, kShadow), 20.0);
  EXPECT_EQ(n.xp_x[kShadowFeature], 507.0 * (20.0 * 0.01));
  EXPECT_EQ(feature(n, kHide), 25.0);
  get_43_XP(n);
  EXPECT_EQ(n.xp_x[kShadowFeature], 90.0 * (20.0 * 0.01));

  // The weighed 幻术 value enters the shadow term in get_43.
  Name w = record({{kFire, 32}, {kShadow, 20}}, kNoDoubled);
  w.shadow_power = 123.2f;
  get_43(w);
  EXPECT_EQ(feature(w, kShadow), 20 * 0.75);
  EXPECT_EQ(w.xp_x[kShadowFeature], static_cast<double>(123.2f) * (15.0 * 0.01));

  for (const std::vector<Slot>& slots : {std::vector<Slot>{{kShadow, 0}, {kHide, 0}}, std::vector<Slot>{{kFire, 3}}}) {
    Name m = record(slots, kNoDoubled);
    m.shadow_power = m.shadow_total = 500.0f;
    get_43(m);
    EXPECT_EQ(m.xp_x[kShadowFeature], 0.0);
    EXPECT_EQ(feature(m, kHide), 0.0);
    get_43_XP(m);
    EXPECT_EQ(m.xp_x[kShadowFeature], 0.0);
  }
}

// A slot whose minimum is 10 or less has no level and leaves the chain as it
// was for the next skill.
TEST(Get43, LevelZeroLeavesTheChain) {
  Name n = record({{kFire, 0}, {kIce, 16}}, kNoDoubled);
  std::memset(n.list + 64, 10, 4);
  get_43(n);
  EXPECT_EQ(n.levels[0], 0);
  EXPECT_EQ(feature(n, kFire), 0.0);
  EXPECT_EQ(feature(n, kIce), 16.0);
}

// The worked entries abc and abc@def, from their documented attributes and
// skills (slot order and final levels): each chain value is the level times
// the factor that the earlier skills of its chain left.
TEST(Get43, WorkedEntries) {
  struct Step {
    int id;
    int level;
    double rate;  // 0: plain, no chain
  };
  struct Case {
    const char* team;
    const char* name;
    std::vector<double> attributes;  // HP, then 攻 防 速 敏 魔 抗 智
    std::vector<Step> skills;        // in slot order
    std::uint8_t doubled;
  } cases[] = {
      {"abc", "abc", {292, 55, 76, 72, 63, 68, 71, 90},
       {{kCounter, 1, 0}, {kSummon, 31, 0.7 / 128}, {kBerserk, 5, 1.0 / 128}, {kIce, 6, 1.0 / 128},
        {kAbsorb, 6, 1.0 / 128}},
       14},
      {"def", "abc", {289, 55, 87, 88, 51, 50, 49, 69},
       {{kIce, 27, 1.0 / 128}, {kThunder, 18, 1.0 / 128}, {kIron, 2, 0.35 / 128}, {kCharge, 16, 0.6 / 128},
        {kHeal, 6, 1.0 / 128}, {kMerge, 8, 0}, {kQuake, 82, 1.0 / 128}},
       15},
  };
  for (const Case& c : cases) {
    const std::string entry = std::string(c.name) + "@" + c.team;
    double want[kFeatureSlots] = {};
    double plain[kFeatureSlots] = {};
    for (int i = 0; i < 8; ++i) want[i] = plain[i] = c.attributes[i];
    double chain1 = 1.0;
    for (const Step& s : c.skills) {
      plain[8 + s.id] = s.level;
      if (s.rate == 0) {
        want[8 + s.id] = s.level;  // 反击 plain; 吞噬 first of its own chain
        continue;
      }
      want[8 + s.id] = s.level * chain1;
      chain1 = chain1 * (1.0 - s.level * s.rate);
    }

    Name n{};
    std::int32_t prop[8];
    Decoder decoder;
    decoder.decode(n, c.team, c.name, prop);
    double solo[kFeatureSlots];
    solo_features(n, prop, solo);
    Name f = n;
    f.last = kFindDoubled;
    get_43(f);
    EXPECT_EQ(f.last, c.doubled) << entry;
    Name p = n;
    p.last = kFindDoubled;
    get_43_XP(p);
    for (int k = 0; k < kFeatureSlots; ++k) {
      EXPECT_EQ(solo[k], want[k]) << entry << " feature " << k;
      EXPECT_EQ(f.xp_x[k], want[k]) << entry << " feature " << k;
      EXPECT_EQ(p.xp_x[k], plain[k]) << entry << " feature " << k;
    }
  }
}

// Decoded fighters: solograde's features from the decode equal get_43 with
// the doubled slot found from scratch; repeating a build changes nothing, and
// each build fully replaces the other's features.
TEST(Get43, DecodedFightersAgreeWithTheDecode) {
  Decoder decoder;
  for (int i = 0; i < 300; ++i) {
    const std::string text = "solo" + std::to_string(i * 37);
    const std::string team = i % 3 == 0 ? text : "team" + std::to_string(i % 7);
    Name n{};
    std::int32_t prop[8];
    decoder.decode(n, team.c_str(), text.c_str(), prop);
    double solo[kFeatureSlots];
    solo_features(n, prop, solo);

    Name f = n;
    f.last = kFindDoubled;
    f.shadow_power = 0.0f;
    get_43(f);
    for (int k = 0; k < kShadowFeature; ++k) {
      const double want = k == 42 && f.xp_x[k] > 0 ? f.xp_x[k] - 20.0 : f.xp_x[k];
      ASSERT_EQ(solo[k], want) << text << " feature " << k;
    }
    ASSERT_EQ(std::memcmp(f.levels, n.levels, sizeof n.levels), 0) << text;

    Name again = f;
    get_43(again);
    ASSERT_EQ(std::memcmp(again.xp_x, f.xp_x, sizeof f.xp_x), 0) << text;
    Name xp = f;
    get_43_XP(xp);
    get_43(xp);
    ASSERT_EQ(std::memcmp(xp.xp_x, f.xp_x, sizeof f.xp_x), 0) << text;
  }
}

}  // namespace
}  // namespace rating
