#include "rating/raise_search.h"

#include <algorithm>

#include "engine/skills.h"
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

namespace {

// The level a slot takes from the minimum of its four values, before the
// doubling and the bonus (which depend only on the levels, the kept slot and
// list[60..63]).
int raw_level(int minimum, int id) { return minimum > 10 && id <= engine::kLastSkillId ? minimum - 10 : 0; }

}  // namespace

bool raise_changes_nothing(const StoredName& s, int j) {
  const std::uint8_t* l = s.list;
  const int v = l[j];
  if (v == kRaisedValue) return true;
  if (j < engine::kSortedHead) {
    // HP is kHpBase plus the middle four of the sorted ten.
    std::uint8_t head[engine::kSortedHead];
    std::memcpy(head, l, engine::kSortedHead);
    head[j] = kRaisedValue;
    std::sort(head, head + engine::kSortedHead);
    return engine::kHpBase + head[3] + head[4] + head[5] + head[6] == static_cast<int>(s.xp_x[0]);
  }
  if (j < engine::kCappedList) {
    // Attribute a takes the median of list[10 + 3a .. 12 + 3a].
    const int base = engine::kSortedHead + 3 * ((j - engine::kSortedHead) / 3);
    int raised[3] = {l[base], l[base + 1], l[base + 2]};
    raised[j - base] = kRaisedValue;
    return engine::median3(raised[0], raised[1], raised[2]) == engine::median3(l[base], l[base + 1], l[base + 2]);
  }
  if (j < 60) return true;  // no feature reads list[31..59]
  if (j < 64) {
    // The bonus of slot 14 (15) takes min(list[60], list[61], level), that of
    // 15 min(list[62], list[63], level): a value not below its partner is
    // never that minimum alone.
    return v >= l[j ^ 1];
  }
  const int slot = (j - 64) / 4;
  const std::uint8_t* q = l + 64 + 4 * slot;
  int before = kRaisedValue, after = kRaisedValue;
  for (int k = 0; k < 4; ++k) {
    before = std::min<int>(before, q[k]);
    if (64 + 4 * slot + k != j) after = std::min<int>(after, q[k]);
  }
  const int id = s.skill_order[slot];
  return raw_level(before, id) == raw_level(after, id);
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

RaiseSearch::RaiseSearch(const RaiseInput& in) : in_(in), copy_{} {
  // A raise changes at most every feature: the list never grows past this.
  changed_.reserve(kFeatures);
}

double RaiseSearch::best(std::int32_t o) {
  return search(o, [](int, bool, double, const double*, const engine::Name*) {});
}

}  // namespace rating
