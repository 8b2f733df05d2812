// buildexport: for every entry of "input.txt", one build line of
// "buildexport.txt": the entry, "+diy[", the seven attributes and HP, then the
// skills in slot order with their internal names and levels between braces.
#include <cstdint>

#include "engine/name.h"
#include "engine/skills.h"
#include "platform/standard_fds.h"
#include "program/line_program.h"

namespace {

const engine::SkillNames& skillNameMap_2 = engine::skill_internal_names;

void write_build(const engine::DecodedEntry& e, platform::TextWriter& out) {
  const engine::Name& name = e.name;
  const std::int32_t* prop = e.prop;

  out.write(e.text.NAME_ALL);
  out.write("+diy[");
  for (int a = 0; a < 7; ++a) {
    out.put_int(prop[a]);
    out.put(',');
  }
  out.put_int(prop[7]);
  out.write("]{");
  bool first = true;
  for (int s = 0; s < engine::kSlots; ++s) {
    if (name.levels[s] == 0) continue;
    if (!first) out.put(',');
    first = false;
    out.put('"');
    out.write(skillNameMap_2[name.skill_order[s]]);
    out.write("\": ");
    out.put_int(name.levels[s]);
  }
  out.write("}\n");
}

}  // namespace

int main() {
  if (!platform::ensure_standard_fds()) return 1;
  return program::run_line_program("buildexport", "buildexport.txt", [] { return write_build; });
}
