#include "engine/name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/skills.h"

namespace engine {
namespace {

// Widens bytes to int so they compare directly with integer vectors and a failure prints numbers
// instead of characters. At least n bytes must be readable at p.
std::vector<int> bytes(const std::uint8_t* p, int n) { return std::vector<int>(p, p + n); }

// A record decoded the way every program decodes: load_team, loading_name,
// calc_prop, calc_skills.
struct Decoded {
  Name name{};
  std::int32_t prop[8];
  Decoded(const char* team, const char* text) {
    // The order matters: loading_name works on top of the team's state, and calc_skills comes last
    // because it completes the list that loading_name has only partly filled.
    name.load_team(team);
    name.loading_name(text);
    calc_prop(name, prop);
    name.calc_skills();
  }
};

TEST(KeySchedule, WorkedExampleAbc) {
  Name n{};
  n.load_team("abc");
  EXPECT_EQ(bytes(n.team_state, 8), (std::vector<int>{0, 243, 206, 207, 48, 50, 254, 104}));
  n.loading_name("abc");
  EXPECT_EQ(bytes(n.name_state, 8), (std::vector<int>{82, 28, 67, 154, 185, 129, 246, 83}));
  // list_top is the index of the last filled entry, not a count: 30 goes with the 31 values
  // compared below.
  EXPECT_EQ(n.list_top, 30);
  EXPECT_EQ(bytes(n.list, 31),
            (std::vector<int>{2,  14, 21, 26, 28, 40, 44, 45, 56, 63, 38, 1,  19, 40, 29, 58,
                              36, 6,  63, 27, 27, 50, 32, 3,  50, 33, 35, 39, 58, 0,  54}));
}

// team_state must be exactly RC4's key schedule of the key "\0" + team, so a
// standard RC4 keystream taken from a copy of it (i = j = 0) must match.
// Expected bytes produced by an independent, standard RC4 implementation.
TEST(KeySchedule, TeamStateIsStandardRc4) {
  struct Case {
    const char* team;
    std::vector<int> keystream;
  } cases[] = {
      {"abcd", {0x43, 0x24, 0x00, 0xe8, 0x00, 0x78, 0xe4, 0x19}},
      {"Ateam!", {0xea, 0x13, 0x69, 0x91, 0x10, 0x16, 0x4c, 0xd9}},
      {"0123456789abcde", {0x8f, 0x0e, 0x31, 0x8a, 0x9e, 0xde, 0x35, 0x69}},
  };
  for (const Case& c : cases) {
    Name n{};
    n.load_team(c.team);
    std::memcpy(n.name_state, n.team_state, kStateSize);
    // RC4 output starts with both indices at 0 after key scheduling; any other start would give a
    // different keystream.
    n.rng_i = n.rng_j = 0;
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(n.m());
    EXPECT_EQ(got, c.keystream) << c.team;
  }
}

TEST(KeySchedule, EmptyTextIsTheOneByteZeroKey) {
  // RC4 schedule of the key {0}: j advances by state[i] alone.
  std::uint8_t expected[kStateSize];
  for (int k = 0; k < kStateSize; ++k) expected[k] = static_cast<std::uint8_t>(k);
  // An 8-bit j wraps by itself, which is RC4's addition modulo 256.
  std::uint8_t j = 0;
  for (int i = 0; i < kStateSize; ++i) {
    j = static_cast<std::uint8_t>(j + expected[i]);
    std::swap(expected[i], expected[j]);
  }
  Name n{};
  n.load_team("");
  EXPECT_EQ(0, std::memcmp(n.team_state, expected, kStateSize));
}

TEST(Attributes, WorkedExampleAbc) {
  Decoded d("abc", "abc");
  EXPECT_EQ(d.prop[7], 292);
  EXPECT_EQ(std::vector<int>(d.prop, d.prop + 7), (std::vector<int>{55, 76, 72, 63, 68, 71, 90}));
}

TEST(Skills, WorkedExampleAbc) {
  Decoded d("abc", "abc");
  // After the skill step the list is full: indices 0..127, against a top of 30 after loading_name
  // alone.
  EXPECT_EQ(d.name.list_top, 127);
  EXPECT_EQ(bytes(d.name.skill_order, 16),
            (std::vector<int>{12, 21, 30, 2, 22, 10, 33, 37, 38, 8, 6, 19, 5, 1, 4, 13}));
  std::vector<int> minima;
  for (int s = 0; s < kSlots; ++s) {
    // Slot s owns the four list entries from 64 + 4 * s, so the 16 slots cover list[64..127]. The
    // smallest of the four decides the level: slot 4 has minimum 41, which gives 41 - 10 = 31,
    // while slot 6 with exactly 10 gets 0.
    const std::uint8_t* q = d.name.list + 64 + 4 * s;
    minima.push_back(std::min({q[0], q[1], q[2], q[3]}));
  }
  EXPECT_EQ(minima, (std::vector<int>{5, 3, 11, 4, 41, 15, 10, 1, 14, 7, 2, 0, 7, 16, 13, 6}));
  // Slot 8 has minimum 14 but holds id 38, an empty one, so it stays 0. Slot 14 has minimum 13 and
  // id 4; as the last levelled low id its 3 is doubled to 6.
  EXPECT_EQ(bytes(d.name.levels, 16),
            (std::vector<int>{0, 0, 1, 0, 31, 5, 0, 0, 0, 0, 0, 0, 0, 6, 6, 0}));
}

TEST(Skills, FullListHoldsEveryValueTwice) {
  for (const char* text : {"abc", "bjmi", "x", "名字@队伍"}) {
    Decoded d(text, text);
    int count[64] = {};
    // The list value itself is the index, so this relies on values staying in 0..63.
    for (int k = 0; k < kListSize; ++k) ++count[d.name.list[k]];
    for (int v = 0; v < 64; ++v) EXPECT_EQ(count[v], 2) << text << " value " << v;
    // Sorted ids equal to their own positions prove a permutation: no id is missing and none
    // appears twice.
    std::vector<int> ids(d.name.skill_order, d.name.skill_order + kSkillIds);
    std::sort(ids.begin(), ids.end());
    for (int s = 0; s < kSkillIds; ++s) EXPECT_EQ(ids[s], s) << text;
  }
}

// Scans many names and checks the level rules against a direct restatement:
// no level on empty ids, the doubled slot is the last levelled low id, the
// slot bonus never exceeds the base level nor applies to the doubled slot.
TEST(Skills, LevelRulesHoldForManyNames) {
  int doubled_14 = 0, doubled_15 = 0, no_skill_checked = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = "n" + std::to_string(i);
    Decoded d("team", text.c_str());
    const Name& n = d.name;
    // f stays -1 when no slot has a levelled low id; then nothing is doubled and slots 14 and 15
    // are both open to the bonus.
    int base[kSlots], f = -1;
    for (int s = 0; s < kSlots; ++s) {
      const std::uint8_t* q = n.list + 64 + 4 * s;
      int v = std::min({q[0], q[1], q[2], q[3]});
      base[s] = v > 10 && n.skill_order[s] <= kLastSkillId ? v - 10 : 0;
      // Slots are scanned upwards, so a later match overwrites an earlier one and f ends on the
      // last.
      if (base[s] > 0 && n.skill_order[s] <= kLastLowId) f = s;
    }
    for (int s = 0; s < kSlots; ++s) {
      int want = base[s];
      if (s == f) want *= 2;
      // The bonus is the smallest of two list entries and the level itself. With base 6 and
      // entries 9 and 4 the level becomes 10; with 9 and 8 it stops at 12.
      if (s == 14 && f != 14 && want) want += std::min({int(n.list[60]), int(n.list[61]), want});
      if (s == 15 && f != 15 && want) want += std::min({int(n.list[62]), int(n.list[63]), want});
      ASSERT_EQ(n.levels[s], want) << text << " slot " << s;
      // List values end at 63, so a base is at most 53, and doubling or a full bonus brings it to
      // no more than 106.
      ASSERT_LE(n.levels[s], 106);
    }
    doubled_14 += f == 14;
    doubled_15 += f == 15;
    no_skill_checked += f == -1;
  }
  // The sample reaches the special cases of the bonus rule.
  EXPECT_GT(doubled_14, 0);
  // Without these counts the loop could pass without ever meeting a doubled bonus slot or a name
  // with no doubled skill.
  EXPECT_GT(doubled_15, 0);
  EXPECT_GT(no_skill_checked, 0);
}

TEST(Decoder, MatchesFreshDecodeWhateverCameBefore) {
  // The order covers a repeated team, a changed team, a return to an earlier one, and empty text
  // between two equal entries.
  const char* entries[][2] = {{"t", "a"}, {"t", "b"}, {"u", "a"}, {"t", "a"}, {"", ""}, {"t", "a"}};
  Decoder decoder;
  Name reused{};
  for (auto& e : entries) {
    std::int32_t prop[8];
    decoder.decode(reused, e[0], e[1], prop);
    Decoded fresh(e[0], e[1]);
    EXPECT_EQ(0, std::memcmp(reused.team_state, fresh.name.team_state, kStateSize)) << e[0];
    EXPECT_EQ(0, std::memcmp(reused.list, fresh.name.list, kListSize)) << e[1];
    EXPECT_EQ(0, std::memcmp(reused.skill_order, fresh.name.skill_order, kSkillIds));
    EXPECT_EQ(0, std::memcmp(reused.levels, fresh.name.levels, kSlots));
    EXPECT_EQ(0, std::memcmp(prop, fresh.prop, sizeof prop));
  }
}

// Entries for the batch tests: runs of one team, teams that change within a
// batch and come back from an earlier one, empty texts, names of every length
// up to 100 and a few texts longer than a state.
std::vector<std::pair<std::string, std::string>> mixed_entries(int count) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < count; ++i) {
    std::string team = i % 3 == 0    ? "t"
                       : i % 17 < 9 ? "team" + std::to_string(i / 9 % 5)
                                    : "u" + std::to_string(i % 4);
    std::string name = i % 11 == 0 ? "" : std::to_string(i) + std::string(i % 98, static_cast<char>('a' + i % 26));
    if (i % 13 == 5) team = "";
    if (i % 499 == 7) team = std::string(300, 'q');
    if (i % 499 == 8) name = std::string(256 + i % 7, 'n');
    entries.emplace_back(std::move(team), std::move(name));
  }
  return entries;
}

// Every engine field and the attributes of a batch record against the record
// decoded step by step.
void expect_same_fighter(const Name& got, const std::int32_t got_prop[8], const Decoded& want,
                         const std::string& what) {
  ASSERT_EQ(0, std::memcmp(got.vals, want.name.vals, kStateSize)) << what;
  ASSERT_EQ(0, std::memcmp(got.name_state, want.name.name_state, kStateSize)) << what;
  ASSERT_EQ(0, std::memcmp(got.team_state, want.name.team_state, kStateSize)) << what;
  ASSERT_EQ(0, std::memcmp(got.list, want.name.list, kListSize)) << what;
  ASSERT_EQ(0, std::memcmp(got.levels, want.name.levels, kSlots)) << what;
  ASSERT_EQ(0, std::memcmp(got.skill_order, want.name.skill_order, kSkillIds)) << what;
  ASSERT_EQ(0, std::memcmp(got_prop, want.prop, sizeof want.prop)) << what;
  ASSERT_EQ(got.rng_i, want.name.rng_i) << what;
  ASSERT_EQ(got.rng_j, want.name.rng_j) << what;
  ASSERT_EQ(got.list_top, want.name.list_top) << what;
}

// decode_batch interleaves up to kLanes decodes; it must give exactly what
// the step-by-step decoding gives, for every batch size, for a last batch
// that ends early, for batch sizes that change from one batch to the next,
// and whatever the records held before.
TEST(Decoder, BatchDecodeMatchesStepByStepDecodes) {
  const auto entries = mixed_entries(3001);
  const std::vector<Decoded> want = [&] {
    std::vector<Decoded> w;
    for (const auto& [team, name] : entries) w.emplace_back(team.c_str(), name.c_str());
    return w;
  }();
  // Sizes 1..kLanes, then sizes that cycle through all of them.
  for (int size = 1; size <= kLanes + 1; ++size) {
    Decoder decoder;
    Name records[kLanes];
    std::memset(records, 0xA5, sizeof records);
    std::int32_t props[kLanes][8];
    std::size_t i = 0;
    for (int batch = 0; i < entries.size(); ++batch) {
      const int wanted = size <= kLanes ? size : 1 + batch % kLanes;
      const int count = static_cast<int>(std::min<std::size_t>(wanted, entries.size() - i));
      Decoder::Lane lanes[kLanes];
      for (int l = 0; l < count; ++l) {
        lanes[l] = {&records[l], entries[i + l].first.c_str(), entries[i + l].second.c_str(), props[l]};
      }
      decoder.decode_batch(lanes, count);
      for (int l = 0; l < count; ++l) {
        ASSERT_NO_FATAL_FAILURE(expect_same_fighter(
            records[l], props[l], want[i + l], "size " + std::to_string(size) + " entry " + std::to_string(i + l)));
      }
      i += static_cast<std::size_t>(count);
    }
  }
}

// The shadow batch keys from each entry's own team state; its raw medians and
// HP must be those of the step-by-step key schedule of the name followed by
// "?shadow", for every batch size.
TEST(Decoder, ShadowBatchMatchesStepByStepShadows) {
  const auto entries = mixed_entries(1500);
  for (int size = 1; size <= kLanes; ++size) {
    Decoder decoder;
    Name records[kLanes];
    std::int32_t props[kLanes][8];
    for (std::size_t i = 0; i < entries.size(); i += static_cast<std::size_t>(size)) {
      const int count = static_cast<int>(std::min<std::size_t>(size, entries.size() - i));
      Decoder::ShadowLane lanes[kLanes];
      for (int l = 0; l < count; ++l) {
        const auto& [team, name] = entries[i + l];
        records[l].load_team(team.c_str());
        lanes[l] = {&records[l], name.c_str(), props[l]};
      }
      decoder.shadow_batch(lanes, count);
      for (int l = 0; l < count; ++l) {
        const auto& [team, name] = entries[i + l];
        // The key text is cut so that the suffix fits into 255 bytes.
        Name shadow = records[l];
        shadow.loading_name((name.substr(0, kStateSize - 8) + "?shadow").c_str());
        std::int32_t want[8];
        calc_prop(shadow, want);
        for (int a = 0; a < 7; ++a) want[a] -= 36;
        ASSERT_EQ(0, std::memcmp(props[l], want, sizeof want)) << "size " << size << " entry " << i + l;
      }
    }
  }
}

// The laid-out key must repeat a zero byte and the text with period
// strlen + 1 for every length, including periods below the 16-byte copies
// and texts longer than the state.
TEST(KeySchedule, KeyPassMatchesKeyByteFormula) {
  for (std::size_t len = 0; len <= 300; ++len) {
    std::string text;
    for (std::size_t k = 0; k < len; ++k) text += static_cast<char>('A' + (k * 7 + len) % 50);
    std::uint8_t got[kStateSize], want[kStateSize];
    for (int k = 0; k < kStateSize; ++k) got[k] = want[k] = static_cast<std::uint8_t>(255 - k);
    key_pass(got, text.c_str());
    std::uint8_t j = 0;
    for (int i = 0; i < kStateSize; ++i) {
      const std::size_t at = static_cast<std::size_t>(i) % (len + 1);
      const std::uint8_t key = at == 0 ? 0 : static_cast<std::uint8_t>(text[at - 1]);
      j = static_cast<std::uint8_t>(j + key + want[i]);
      std::swap(want[i], want[j]);
    }
    ASSERT_EQ(0, std::memcmp(got, want, kStateSize)) << "length " << len;
  }
}

TEST(SkillOrder, CmpSortsByLevelThenId) {
  // Fields are level, then id. The two level-40 entries start with the higher id first, so the tie
  // rule has to swap them.
  std::vector<Skill> v = {{40, 7}, {40, 3}, {41, 9}};
  std::sort(v.begin(), v.end(), cmp);
  EXPECT_EQ(v[0].id, 9);
  EXPECT_EQ(v[1].id, 3);
  EXPECT_EQ(v[2].id, 7);
}

TEST(SkillTables, NamesInIdOrder) {
  EXPECT_EQ(skill_display_names[0], "火球");
  EXPECT_EQ(skill_display_names[24], "幻术");
  EXPECT_EQ(skill_display_names[34], "隐匿");
  EXPECT_EQ(skill_internal_names[8], "sklHalf");
  EXPECT_EQ(skill_internal_names[34], "SklHide");
  for (int id = 0; id < kSkills; ++id) {
    // Two Chinese characters of three UTF-8 bytes each.
    EXPECT_EQ(skill_display_names[id].size(), 6u) << id;
    if (id != 8) {
      EXPECT_EQ(skill_internal_names[id].substr(0, 3), "Skl") << id;
    }
  }
}

TEST(Median, OfThree) {
  EXPECT_EQ(median3(1, 2, 3), 2);
  EXPECT_EQ(median3(3, 1, 2), 2);
  EXPECT_EQ(median3(2, 3, 1), 2);
  EXPECT_EQ(median3(1, 3, 2), 2);
  EXPECT_EQ(median3(2, 1, 3), 2);
  EXPECT_EQ(median3(3, 2, 1), 2);
  // With a repeated value the median is that value, wherever the odd one stands.
  EXPECT_EQ(median3(5, 1, 5), 5);
  EXPECT_EQ(median3(5, 5, 1), 5);
  EXPECT_EQ(median3(1, 5, 5), 5);
  EXPECT_EQ(median3(7, 7, 7), 7);
}

}  // namespace
}  // namespace engine
