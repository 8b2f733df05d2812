#include "rating/shadow.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "engine/decode_entries.h"
#include "engine/entry.h"
#include "engine/name.h"
#include "platform/text_stream.h"
#include "testing/run_tool.h"

namespace rating {
namespace {

struct Numbers {
  std::int32_t r[7];
  std::int32_t h;
  float total;
  float power;
};

// The documented cases; each expected value is the single nearest to the
// decimal shown (123.199997f is the single nearest 123.2), and the results
// must match it bit for bit.
TEST(ShadowNumbers, DocumentedCasesBitExact) {
  const Numbers cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, 154, -158.666672f, 123.199997f},
      {{63, 63, 63, 63, 63, 63, 63}, 406, 177.333328f, 822.5f},
      {{10, 20, 30, 40, 50, 60, 5}, 300, 90.0f, 507.0f},
      {{1, 2, 3, 4, 5, 6, 7}, 200, -136.333344f, 178.899994f},
  };
  for (const Numbers& c : cases) {
    const float total = shadow_total_of(c.r, c.h);
    const float power = shadow_power_of(c.r, c.h);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(total), std::bit_cast<std::uint32_t>(c.total)) << "h=" << c.h << " " << total;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(power), std::bit_cast<std::uint32_t>(c.power)) << "h=" << c.h << " " << power;
  }
}

// The order of the single operations matters: over every HP value, the
// result is the documented sequence of single operations spelled out here,
// and for some HP values that differs from one rounding of the exact sum.
TEST(ShadowNumbers, TotalFollowsTheSingleOrder) {
  const std::int32_t r[7] = {5, 17, 33, 2, 61, 40, 19};
  int differs = 0;
  for (std::int32_t h = 154; h <= 406; ++h) {
    const float t = static_cast<float>(h * 0.3333333333333333);
    const float want = (((33.0f + 2.0f) + (17.0f + 5.0f)) + ((40.0f + 61.0f) - 210.0f)) + ((19.0f - 57.0f) + t);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(shadow_total_of(r, h)), std::bit_cast<std::uint32_t>(want)) << h;
    const double exact = 33 + 2 + 17 + 5 + 40 + 61 - 210 - 38 + h / 3.0;
    differs += static_cast<float>(exact) != want;
  }
  EXPECT_GT(differs, 0);
}

// The reference shadow: the engine's own name key schedule on the same team
// with "?shadow" after the name.
Shadow reference(const char* team, const std::string& name) {
  engine::Name m{};
  m.load_team(team);
  const std::string key = name + "?shadow";
  m.loading_name(key.c_str());
  Shadow s;
  for (int a = 0; a < 7; ++a) s.prop[a] = engine::median3(m.list[10 + 3 * a], m.list[11 + 3 * a], m.list[12 + 3 * a]);
  s.prop[7] = 154 + m.list[3] + m.list[4] + m.list[5] + m.list[6];
  s.shadow_total = shadow_total_of(s.prop, s.prop[7]);
  s.shadow_power = shadow_power_of(s.prop, s.prop[7]);
  return s;
}

engine::Name decoded(const char* team, const char* name) {
  engine::Name n{};
  n.load_team(team);
  n.loading_name(name);
  n.calc_skills();
  return n;
}

void expect_same(const Shadow& a, const Shadow& b, const std::string& what) {
  EXPECT_EQ(std::memcmp(a.prop, b.prop, sizeof a.prop), 0) << what;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.shadow_total), std::bit_cast<std::uint32_t>(b.shadow_total)) << what;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.shadow_power), std::bit_cast<std::uint32_t>(b.shadow_power)) << what;
}

TEST(CalcShadow, DecodesTheExtendedNameOnTheEntrysTeam) {
  struct Case {
    const char* team;
    const char* name;
  } cases[] = {{"abc", "abc"}, {"def", "abc"}, {"team", ""}, {"abc@def", "abc@def"}, {"x", "a longer fighter name"}};
  for (const Case& c : cases) {
    const engine::Name entry = decoded(c.team, c.name);
    engine::Name scratch{};
    const Shadow s = calc_shadow(entry, c.name, scratch);
    expect_same(s, reference(c.team, c.name), std::string(c.name) + "@" + c.team);
    for (int a = 0; a < 7; ++a) EXPECT_LE(s.prop[a], 63);
    EXPECT_GE(s.prop[7], 154);
    EXPECT_LE(s.prop[7], 406);
  }
}

// Into a scratch record the entry stays as it was; decoded into the entry
// itself only the key state, values and list change, never the team state,
// skill order or levels.
TEST(CalcShadow, TouchesOnlyTheWorkRecordsKeyStateAndList) {
  const engine::Name entry = decoded("def", "abc");
  engine::Name before = entry;
  engine::Name scratch{};
  const Shadow a = calc_shadow(entry, "abc", scratch);
  EXPECT_EQ(std::memcmp(&before, &entry, sizeof entry), 0);

  engine::Name self = entry;
  const Shadow b = calc_shadow(self, "abc", self);
  expect_same(a, b, "into itself");
  EXPECT_EQ(std::memcmp(self.team_state, entry.team_state, sizeof entry.team_state), 0);
  EXPECT_EQ(std::memcmp(self.skill_order, entry.skill_order, sizeof entry.skill_order), 0);
  EXPECT_EQ(std::memcmp(self.levels, entry.levels, sizeof entry.levels), 0);
}

TEST(CalcShadow, SameNameOtherTeamOtherShadow) {
  engine::Name scratch{};
  const Shadow a = calc_shadow(decoded("red", "abc"), "abc", scratch);
  const Shadow b = calc_shadow(decoded("blue", "abc"), "abc", scratch);
  const Shadow c = calc_shadow(decoded("red", "abc"), "abc", scratch);
  EXPECT_NE(std::memcmp(a.prop, b.prop, sizeof a.prop), 0);
  expect_same(a, c, "same name and team");
}

// The reading loop decodes the shadows in batches; every entry's numbers
// must be those of calc_shadow on the entry, bit for bit, with teams that
// change within a batch and a last batch that ends early.
TEST(ShadowBatch, ReadingLoopMatchesCalcShadow) {
  for (int count : {1, engine::kLanes - 1, 2003}) {
    testing_support::TempDir dir;
    dir.write("input.txt", testing_support::generated_entries(count, 5) + "@\nabc\n" + std::string(100, 's') + "\n");
    platform::TextReader in;
    std::string err;
    ASSERT_TRUE(in.open((dir.path() + "/input.txt").c_str(), &err)) << err;
    engine::EntryReader reader(in, engine::EntryReader::Separators::lines, "input.txt");
    static engine::DecodeState state;  // large; one per test binary is enough
    state.shadows = engine::Shadows::decode;
    int seen = 0;
    const engine::ReadStatus status = engine::decode_entries(reader, state, [] {}, [&](engine::DecodedEntry& e) {
      engine::Name scratch{};
      expect_same(shadow_of(e.shadow_prop), calc_shadow(e.name, e.text.NAME, scratch), e.text.NAME_ALL);
      ++seen;
    });
    EXPECT_EQ(status, engine::ReadStatus::end);
    EXPECT_EQ(seen, count + 3);
  }
}

}  // namespace
}  // namespace rating
