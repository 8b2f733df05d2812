#include "rating/raise_search.h"

#include <cstdio>
#include <string_view>

#include "rating/cpy.h"

namespace rating {

void store_entry(RaiseInput& in, const engine::Name& name, const char* text, engine::Name& scratch) {
  // The copy finds the doubled slot of the entry alone; the stored list keeps
  // its scan order, which the raises of positions 7..9 depend on.
  cpy(scratch, name);
  scratch.last = kFindDoubled;
  get_43(scratch);

  StoredName s;
  std::memcpy(s.list, name.list, sizeof s.list);
  std::memcpy(s.skill_order, name.skill_order, sizeof s.skill_order);
  s.shadow_power = name.shadow_power;
  s.text_at = in.texts.size();
  std::memcpy(s.xp_x, scratch.xp_x, sizeof s.xp_x);
  in.texts.append(text);
  in.texts.push_back('\0');

  in.name_list.push_back(s);
  in.last_list.push_back(scratch.last);
  in.name_sx_list.push_back(calc_xp_sx(scratch, *in.model, *in.index));
}

bool raise_accepted(int tptp, const double* x) {
  const double clone = x[kCloneFeature];
  if (tptp == 4) {
    if (clone <= 10.0) return false;
    if (clone >= 40.0) return true;
    return (x[kReviveFeature] + x[kReraiseFeature]) + (clone + x[kCharmFeature]) >= 50.0;
  }
  if (tptp == 6) return clone + x[kIllusionFeature] >= 50.0;
  return true;
}

int format_result_line(double xp, double best, const char* text, char* buf) {
  const int n = std::snprintf(buf, kResultLineRoom, "%.0f %.0f %s\n", xp, best, text);
  return n < kResultLineRoom ? n : kResultLineRoom - 1;
}

RaiseSearch::RaiseSearch(const RaiseInput& in) : in_(in), copy_{} {
  // A raise changes at most every feature: the list never grows past this.
  changed_.reserve(kFeatures);
}

double RaiseSearch::best(std::int32_t o) {
  return search(o, [](int, bool, double, const engine::Name&) {});
}

void RaiseSearch::run(std::int32_t o, platform::TextWriter& out, std::mutex& Mutex_Lock) {
  const double best_value = best(o);
  const int n = format_result_line(in_.name_sx_list[static_cast<std::size_t>(o)].xp, best_value, in_.text(o), line_);
  std::lock_guard<std::mutex> lock(Mutex_Lock);
  out.write(std::string_view(line_, static_cast<std::size_t>(n)));
}

}  // namespace rating
