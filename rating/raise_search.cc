#include "rating/raise_search.h"

#include <algorithm>

#include "engine/skills.h"

namespace rating {

void store_entry(RaiseInput& in, const engine::Name& name, const char* text) {
  // The stored list keeps its scan order, which the raises of positions 7..9
  // depend on.
  StoredName s;
  std::memcpy(s.list, name.list, sizeof s.list);
  std::memcpy(s.skill_order, name.skill_order, sizeof s.skill_order);
  s.shadow_power = name.shadow_power;
  s.text_at = in.texts.size();
  // The record first: when it cannot be stored, the texts stay as they were
  // and every stored record still points at its own text.
  in.name_list.push_back(s);
  try {
    in.texts.append(text);
    in.texts.push_back('\0');
  } catch (...) {
    in.name_list.pop_back();
    in.texts.resize(s.text_at);
    throw;
  }
}

namespace {

// The level a slot takes from the minimum of its four values, before the
// doubling and the bonus (which depend only on the levels, the kept slot and
// list[60..63]).
int raw_level(int minimum, int id) { return minimum > engine::kLevelFloor && id <= engine::kLastSkillId ? minimum - engine::kLevelFloor : 0; }

}  // namespace

bool raise_changes_nothing(const StoredName& s, const double* alone, int j) {
  const std::uint8_t* l = s.list;
  const int v = l[j];
  if (v == kRaisedValue) return true;
  if (j < engine::kSortedHead) {
    // HP is kHpBase plus the middle four of the sorted ten.
    std::uint8_t head[engine::kSortedHead];
    std::memcpy(head, l, engine::kSortedHead);
    head[j] = kRaisedValue;
    std::sort(head, head + engine::kSortedHead);
    return engine::kHpBase + head[3] + head[4] + head[5] + head[6] == static_cast<int>(alone[0]);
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

RaiseSearch::RaiseSearch(const RaiseInput& in) : in_(in), copy_{}, alone_{} {
  // A raise changes at most every feature: the list never grows past this.
  changed_.reserve(kFeatures);
}

void RaiseSearch::take(const StoredName& stored) {
  // The copy holds what the feature build reads; the rest of it never
  // matters.  Its first build finds the doubled slot of the fighter alone.
  copy_.shadow_power = stored.shadow_power;
  std::memcpy(copy_.list, stored.list, sizeof copy_.list);
  std::memcpy(copy_.skill_order, stored.skill_order, sizeof stored.skill_order);
  copy_.last = kFindDoubled;
  get_43(copy_);
  alone_.last = copy_.last;
  std::memcpy(alone_.xp_x, copy_.xp_x, sizeof alone_.xp_x);
  alone_.value = calc_xp_sx(copy_, *in_.model, *in_.index);
  // Undo the sort of list[0..9]: the raises start from the scan order.
  std::memcpy(copy_.list, stored.list, engine::kSortedHead);
}

RaiseResult RaiseSearch::rate(std::int32_t o) {
  return search(o, [](int, bool, double, const double*, const engine::Name*) {});
}

}  // namespace rating
