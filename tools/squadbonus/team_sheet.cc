#include "tools/squadbonus/team_sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/skills.h"

namespace squadbonus {

namespace {

// 八围 multiplies HP by this constant rather than dividing it by 3: the two
// differ in the last bit for about a third of all HP values, and the team
// total adds and subtracts eight such sums.
constexpr double kOneThird = 1.0 / 3.0;

const engine::SkillNames& skillNameMap_2 = engine::skill_display_names;

constexpr std::string_view kStatLabels[8] = {"HP ", "攻 ", "防 ", "速 ", "敏 ", "魔 ", "抗 ", "智 "};

// "(+<delta>) " of a total: the delta is printed only where x is larger.
void total_gain(double x, double y, int precision, platform::TextWriter& out) {
  if (x <= y) return;
  out.write("(+");
  out.put_fixed(x - y, precision);
  out.write(") ");
}

// "(+<delta>)" of a stat or a skill level: printed only where x is larger.
void level_gain(std::int32_t x, std::int32_t y, platform::TextWriter& out) {
  if (x <= y) return;
  out.write("(+");
  out.put_int(x - y);
  out.put(')');
}

}  // namespace

void calc_stats(engine::Name& r) {
  std::sort(r.list, r.list + engine::kSortedHead);
  std::memset(r.stats + engine::kSkillFeature, 0, sizeof r.stats - engine::kSkillFeature * sizeof r.stats[0]);

  std::int32_t prop[8];
  engine::calc_prop(r, prop);
  r.stats[0] = prop[7];
  std::memcpy(r.stats + 1, prop, 7 * sizeof prop[0]);
  const std::int32_t* s = r.stats;
  r.sum7 = s[1] + s[2] + s[3] + s[4] + s[5] + s[6] + s[7];
  r.sum8 = s[0] * kOneThird + r.sum7;
  // 智 + 敏 + 2 (攻 - 防 + 速 + 魔 - 抗)
  r.taunt = s[7] + s[4] + 2 * (s[1] - s[2] + s[3] + s[5] - s[6]);

  // With kFindDoubled the slot to double is found now and stays in r.last
  // for later runs on mixed copies of the same entry.
  r.last = engine::slot_levels(r.list, r.skill_order, r.last, r.levels);

  // The levels are small whole numbers, so their sum is exact in integers
  // and the same as adding them one by one in double.
  int skill_sum = 0;
  for (int slot = 0; slot < engine::kSlots; ++slot) {
    const int id = r.skill_order[slot];
    if (id > engine::kLastSkillId) continue;
    r.stats[engine::kSkillFeature + id] = r.levels[slot];
    skill_sum += r.levels[slot];
  }
  r.skill_sum = skill_sum;
}

void output(const engine::Name& x, const engine::Name& y, platform::TextWriter& out) {
  out.write(y.text);
  out.write(":\n");

  out.write("七围 ");
  out.put_fixed(x.sum7, 0);
  total_gain(x.sum7, y.sum7, 0, out);
  out.write(" 八围 ");
  out.put_fixed(x.sum8, 2);
  total_gain(x.sum8, y.sum8, 2, out);
  out.write(" 嘲讽值 ");
  out.put_fixed(x.taunt, 0);
  total_gain(x.taunt, y.taunt, 0, out);
  if (y.taunt > x.taunt) {  // 防 or 抗 rose: the only total that can fall
    out.write("(-");
    out.put_fixed(y.taunt - x.taunt, 0);
    out.write(") ");
  }
  out.write(" 技能总和 ");
  out.put_fixed(x.skill_sum, 0);
  total_gain(x.skill_sum, y.skill_sum, 0, out);
  out.put('\n');

  for (int k = 0; k < 8; ++k) {
    out.write(kStatLabels[k]);
    out.put_int(x.stats[k]);
    level_gain(x.stats[k], y.stats[k], out);
    out.put(' ');
  }
  out.put('\n');

  for (int slot = 0; slot < engine::kSlots; ++slot) {
    const int id = x.skill_order[slot];
    const std::int32_t level = x.stats[engine::kSkillFeature + id];
    if (level <= 0) continue;
    out.write(skillNameMap_2[id]);
    out.put(' ');
    out.put_int(level);
    level_gain(level, y.stats[engine::kSkillFeature + id], out);
    out.put('\n');
  }
}

}  // namespace squadbonus
