// statsheet: for every entry of "input.txt", one line of "statsheet.txt" with
// the entry, HP and the seven attributes, their totals, the skill total and
// the skills from the highest level down.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/name.h"
#include "engine/skills.h"
#include "platform/standard_fds.h"
#include "program/line_program.h"

namespace {

using engine::Skill;

constexpr double kOneThird = 0.3333333333333333;
constexpr std::string_view kAttributeLabels[7] = {"攻 ", "防 ", "速 ", "敏 ", "魔 ", "抗 ", "智 "};
const engine::SkillNames& skillNameMap_2 = engine::skill_display_names;

void write_sheet(const engine::DecodedEntry& e, platform::TextWriter& out) {
  const engine::Name& name = e.name;
  const std::int32_t* prop = e.prop;

  out.write(e.text.NAME_ALL);
  out.write(" HP ");
  out.put_int(prop[7]);
  out.put(' ');
  int sum7 = 0;
  for (int a = 0; a < 7; ++a) {
    out.write(kAttributeLabels[a]);
    out.put_int(prop[a]);
    out.put(' ');
    sum7 += prop[a];
  }
  out.write("七围 ");
  out.put_int(sum7);
  out.write(" 八围 ");
  out.put_fixed(prop[7] * kOneThird + sum7, 1);
  out.write(" 总技能 ");

  // The skills, highest level first; a total of 0 prints no digit.
  Skill vec[engine::kSlots];
  int count = 0, total = 0;
  for (int s = 0; s < engine::kSlots; ++s) {
    if (name.levels[s] == 0) continue;
    vec[count++] = Skill{name.levels[s], name.skill_order[s]};
    total += name.levels[s];
  }
  if (total != 0) out.put_int(total);
  out.put(' ');
  std::sort(vec, vec + count, engine::cmp);
  for (int i = 0; i < count; ++i) {
    out.write(skillNameMap_2[vec[i].id]);
    out.put(' ');
    out.put_int(vec[i].level);
    out.write("  ");
  }
  out.put('\n');
}

}  // namespace

int main() {
  if (!platform::ensure_standard_fds()) return 1;
  return program::run_line_program("statsheet", "statsheet.txt", [] { return write_sheet; });
}
