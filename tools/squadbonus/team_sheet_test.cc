#include "tools/squadbonus/team_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/entry.h"
#include "testing/run_tool.h"

namespace squadbonus {
namespace {

using engine::Name;

// A fighter put together value by value: list[3..6] give HP, three equal
// values per attribute give the attributes, four equal values per slot give
// a slot level (the minimum less 10), and the skill order puts `slots` first.
struct Recipe {
  int hp_values[4];                               // list[3..6] once sorted
  int attrs[7];                                   // 攻 防 速 敏 魔 抗 智 (36..99)
  std::vector<std::pair<int, int>> slots;         // (skill id, base level) of slots 0, 1, ...
  int bonus[4] = {0, 0, 0, 0};                    // list[60..63]
};

Name make(const Recipe& s, std::uint8_t last) {
  Name n{};
  // Sorted, the first ten values are 0, 0, 0, the four HP values, 63, 63, 63.
  for (int k = 7; k < 10; ++k) n.list[k] = 63;
  for (int k = 0; k < 4; ++k) n.list[3 + k] = static_cast<std::uint8_t>(s.hp_values[k]);
  for (int a = 0; a < 7; ++a) {
    for (int k = 0; k < 3; ++k) n.list[10 + 3 * a + k] = static_cast<std::uint8_t>(s.attrs[a] - 36);
  }
  for (int k = 0; k < 4; ++k) n.list[60 + k] = static_cast<std::uint8_t>(s.bonus[k]);
  for (int slot = 0; slot < engine::kSlots; ++slot) {
    int id = 35 + slot % 5, level = 0;
    if (slot < static_cast<int>(s.slots.size())) std::tie(id, level) = s.slots[slot];
    n.skill_order[slot] = static_cast<std::uint8_t>(id);
    for (int k = 0; k < 4; ++k) n.list[64 + 4 * slot + k] = static_cast<std::uint8_t>(level > 0 ? level + 10 : 0);
  }
  n.last = last;
  calc_stats(n);
  return n;
}

using testing_support::crlf;

// The sheet of x over y, as it reaches the result file.
std::string sheet(const Name& x, Name y, const char* text = "abc@def") {
  std::strcpy(y.text, text);
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/sheet.txt";
  platform::TextWriter out;
  std::string err;
  EXPECT_TRUE(out.open(path.c_str(), &err)) << err;
  output(x, y, out);
  EXPECT_TRUE(out.close(&err)) << err;
  return testing_support::slurp(path).value_or("<none>");
}

const Recipe kPlain = {{20, 20, 20, 20}, {50, 60, 70, 40, 55, 45, 65}, {{25, 5}, {30, 12}}};

TEST(CalcStats, TotalsFromValues) {
  Name n = make(kPlain, 255);
  EXPECT_EQ(n.stats[0], 234);
  EXPECT_EQ(n.sum7, 385.0);
  EXPECT_EQ(n.sum8, 234 * (1.0 / 3.0) + 385.0);
  // 智 + 敏 + 2 (攻 - 防 + 速 + 魔 - 抗) = 65 + 40 + 2 (50 - 60 + 70 + 55 - 45)
  EXPECT_EQ(n.taunt, 65 + 40 + 2 * 70);
  EXPECT_EQ(n.skill_sum, 17.0);
  EXPECT_EQ(n.stats[8 + 25], 5);
  EXPECT_EQ(n.stats[8 + 30], 12);
}

TEST(CalcStats, EighthTotalMultipliesByOneThird) {
  // HP 200 with 七围 252: HP x (1.0 / 3.0) + 252 and HP / 3 + 252 differ in
  // the last bit, and the team total adds and subtracts such sums.
  Recipe s = {{11, 11, 12, 12}, {36, 36, 36, 36, 36, 36, 36}, {}};
  Name n = make(s, 254);
  ASSERT_EQ(n.stats[0], 200);
  ASSERT_EQ(n.sum7, 252.0);
  // Each step rounded on its own: no folding, no fused multiply-add.
  volatile double hp = 200.0;
  volatile double product = hp * (1.0 / 3.0);
  volatile double quotient = hp / 3.0;
  EXPECT_EQ(n.sum8, product + 252.0);
  EXPECT_NE(n.sum8, quotient + 252.0);
}

TEST(CalcStats, WorkedExampleAbc) {
  // The entry abc alone: levels 0, 0, 1, 0, 31, 5, 0, 0, 0, 0, 0, 0, 0, 6, 6, 0
  // with slot 14 (吸血, id 4) doubled; HP 292, attributes 55 76 72 63 68 71 90.
  char all[engine::kTextBuffer] = "abc", nm[engine::kTextBuffer], team[engine::kTextBuffer];
  engine::split_entry(all, nm, team);
  Name n{};
  engine::Decoder().decode(n, team, nm, nullptr);
  n.last = 254;
  calc_stats(n);
  EXPECT_EQ(n.last, 14);
  const std::uint8_t levels[16] = {0, 0, 1, 0, 31, 5, 0, 0, 0, 0, 0, 0, 0, 6, 6, 0};
  EXPECT_EQ(std::memcmp(n.levels, levels, sizeof levels), 0);
  const std::int32_t stats[8] = {292, 55, 76, 72, 63, 68, 71, 90};
  EXPECT_EQ(std::memcmp(n.stats, stats, sizeof stats), 0);
  EXPECT_EQ(n.sum7, 495.0);
  EXPECT_EQ(n.skill_sum, 49.0);
  EXPECT_EQ(n.taunt, 90 + 63 + 2 * (55 - 76 + 72 + 68 - 71));
}

TEST(CalcStats, DoubledSlotProtocol) {
  struct Case {
    const char* what;
    Recipe recipe;
    std::uint8_t last_in;
    int last_out;
    std::vector<int> levels;  // slots 0..
  };
  const Case cases[] = {
      {"no low id with a level: none doubled, both bonuses",
       {{0, 0, 0, 0}, {36, 36, 36, 36, 36, 36, 36},
        {{25, 4}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0},
         {37, 0}, {38, 0}, {39, 0}, {35, 0}, {25 + 1, 7}, {27 + 1, 9}},
        {5, 5, 50, 50}},
       254, 255, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7 + 5, 9 + 9}},
      {"last low-id slot 14 doubled, no bonus there, slot 15 still gets one",
       {{0, 0, 0, 0}, {36, 36, 36, 36, 36, 36, 36},
        {{0, 3}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0},
         {37, 0}, {38, 0}, {39, 0}, {35, 0}, {4, 8}, {28, 6}},
        {60, 60, 2, 60}},
       254, 14, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 6 + 2}},
      {"kept 255: a low-id slot with a level is not doubled",
       {{0, 0, 0, 0}, {36, 36, 36, 36, 36, 36, 36}, {{0, 3}, {1, 5}}}, 255, 255, {3, 5}},
      {"kept 0: slot 0 is doubled although slot 1 is the last low-id slot",
       {{0, 0, 0, 0}, {36, 36, 36, 36, 36, 36, 36}, {{0, 3}, {1, 5}}}, 0, 0, {6, 5}},
      {"a doubled level of 0 stays 0",
       {{0, 0, 0, 0}, {36, 36, 36, 36, 36, 36, 36}, {{0, 0}, {1, 5}}}, 0, 0, {0, 5}},
  };
  for (const Case& c : cases) {
    Name n = make(c.recipe, c.last_in);
    EXPECT_EQ(n.last, c.last_out) << c.what;
    for (std::size_t s = 0; s < c.levels.size(); ++s) EXPECT_EQ(n.levels[s], c.levels[s]) << c.what << ", slot " << s;
    // A second run with the slot as the first left it gives the same record.
    Name again = n;
    calc_stats(again);
    EXPECT_EQ(std::memcmp(&again, &n, sizeof n), 0) << c.what;
  }
}

TEST(CalcStats, SortsTheFirstTenValuesForHp) {
  Recipe s = kPlain;
  Name n = make(s, 255);
  // Unsorted first ten values: HP takes list[3..6] of the sorted ten.
  const std::uint8_t raw[10] = {63, 0, 62, 1, 61, 2, 60, 3, 59, 4};
  std::memcpy(n.list, raw, sizeof raw);
  calc_stats(n);
  EXPECT_EQ(n.stats[0], 154 + 3 + 4 + 59 + 60);
  EXPECT_EQ(n.list[0], 0);
  EXPECT_EQ(n.list[9], 63);
}

TEST(Output, UnchangedFighter) {
  Name n = make(kPlain, 255);
  EXPECT_EQ(sheet(n, n),
            crlf("abc@def:\n"
                 "七围 385 八围 463.00 嘲讽值 245 技能总和 17\n"
                 "HP 234 攻 50 防 60 速 70 敏 40 魔 55 抗 45 智 65 \n"
                 "防御 5\n"
                 "反击 12\n"));
}

TEST(Output, RaisedTotalsAndSkillFromNothing) {
  Recipe alone = kPlain;
  Recipe mixed = kPlain;
  mixed.hp_values[0] = 23;                         // HP +3
  mixed.attrs[0] = 52;                             // 攻 +2
  mixed.slots = {{25, 5}, {30, 14}, {33, 4}};      // 反击 +2, 垂死 from 0
  Name y = make(alone, 255), x = make(mixed, 255);
  EXPECT_EQ(sheet(x, y),
            crlf("abc@def:\n"
                 "七围 387(+2)  八围 466.00(+3.00)  嘲讽值 249(+4)  技能总和 23(+6) \n"
                 "HP 237(+3) 攻 52(+2) 防 60 速 70 敏 40 魔 55 抗 45 智 65 \n"
                 "防御 5\n"
                 "反击 14(+2)\n"
                 "垂死 4(+4)\n"));
}

TEST(Output, LoweredTauntAndHiddenZeroLevel) {
  Recipe alone = kPlain;
  Recipe mixed = kPlain;
  mixed.attrs[1] = 63;          // 防 +3: 嘲讽值 -6, 七围 +3
  mixed.slots = {{25, 0}, {30, 12}};  // 防御 at level 0 in the mixed copy is not listed
  Name y = make(alone, 255), x = make(mixed, 255);
  EXPECT_EQ(sheet(x, y),
            crlf("abc@def:\n"
                 "七围 388(+3)  八围 466.00(+3.00)  嘲讽值 239(-6)  技能总和 12\n"
                 "HP 234 攻 50 防 63(+3) 速 70 敏 40 魔 55 抗 45 智 65 \n"
                 "反击 12\n"));
}

TEST(Output, DecimalsAndNegativeTaunt) {
  // HP 200 and seven attributes summing to 400: 八围 466.67.  No skills.
  Recipe s = {{11, 11, 12, 12}, {57, 57, 57, 57, 57, 57, 58}, {}};
  Name n = make(s, 254);
  EXPECT_EQ(sheet(n, n, "x"),
            crlf("x:\n"
                 "七围 400 八围 466.67 嘲讽值 229 技能总和 0\n"
                 "HP 200 攻 57 防 57 速 57 敏 57 魔 57 抗 57 智 58 \n"));
  Recipe low = {{0, 0, 0, 0}, {36, 99, 36, 36, 36, 99, 36}, {}};
  Name m = make(low, 254);
  EXPECT_EQ(sheet(m, m, "x"),
            crlf("x:\n"
                 "七围 378 八围 429.33 嘲讽值 -108 技能总和 0\n"
                 "HP 154 攻 36 防 99 速 36 敏 36 魔 36 抗 99 智 36 \n"));
}

}  // namespace
}  // namespace squadbonus
