#include "engine/name.h"

#include <algorithm>

#include "engine/skills.h"

namespace engine {

// The key schedule is RC4's: j walks the state driven by the key bytes and the
// state itself, swapping as it goes.  The key here is one zero byte followed by
// the text, so its length is strlen(text) + 1 and a text of length zero still
// gives a key (the single zero byte).  The caller decides where the state
// starts: the identity for a team, the team's state for a name.
namespace {

// The key repeated over the 256 state positions, so a keying pass needs no
// index arithmetic: key[i] is the key byte used at position i.
struct ExpandedKey {
  std::uint8_t key[kStateSize];
  explicit ExpandedKey(const char* text) {
    std::size_t len = std::strlen(text);
    const std::size_t key_len = len + 1;
    key[0] = 0;
    std::memcpy(key + 1, text, std::min<std::size_t>(len, kStateSize - 1));
    for (std::size_t filled = key_len; filled < kStateSize; filled += key_len) {
      std::memcpy(key + filled, key, std::min(key_len, kStateSize - filled));
    }
  }
};

void keying_pass(std::uint8_t state[kStateSize], const ExpandedKey& k) {
  std::uint8_t j = 0;
  for (int i = 0; i < kStateSize; ++i) {
    j = static_cast<std::uint8_t>(j + k.key[i] + state[i]);
    std::swap(state[i], state[j]);
  }
}

// Two independent keying passes side by side.  Each pass is a chain of
// dependent byte swaps that keeps most of the processor idle; interleaving
// two chains runs them in little more than the time of one.
void keying_pass2(std::uint8_t a[kStateSize], const ExpandedKey& ka, std::uint8_t b[kStateSize],
                  const ExpandedKey& kb) {
  std::uint8_t ja = 0, jb = 0;
  for (int i = 0; i < kStateSize; ++i) {
    ja = static_cast<std::uint8_t>(ja + ka.key[i] + a[i]);
    std::swap(a[i], a[ja]);
    jb = static_cast<std::uint8_t>(jb + kb.key[i] + b[i]);
    std::swap(b[i], b[jb]);
  }
}

}  // namespace

void key_pass(std::uint8_t state[kStateSize], const char* text) { keying_pass(state, ExpandedKey(text)); }

void Name::load_team(const char* team) {
  for (int k = 0; k < kStateSize; ++k) team_state[k] = static_cast<std::uint8_t>(k);
  key_pass(team_state, team);
}

void Name::loading_name(const char* name) {
  std::memcpy(name_state, team_state, kStateSize);
  list_top = -1;
  const ExpandedKey key(name);
  keying_pass(name_state, key);
  keying_pass(name_state, key);
  calc_list(*this, /*capped=*/true);
  std::sort(list, list + kSortedHead);
}

// 181 is odd, so v -> 181 v + 160 permutes the bytes; exactly the 128 values
// 89..216 pass the filter, and masked to 0..63 each value appears twice in the
// full list.  The capped scan stops as soon as the 31 values that HP and the
// attributes need are there.
void calc_list(Name& n, bool capped) {
  // Branch-free: every value is written to the next free place of a scratch
  // list, and the place advances only when the value passes the filter.  The
  // filter passes about every other value, so a branch would mispredict often.
  std::uint8_t found[kStateSize + 1];
  int top = n.list_top;
  const int stop = capped ? kCappedList - 1 : kListSize - 1;
  for (int k = 0; k < kStateSize; ++k) {
    if (capped && (k & 7) == 0 && top >= stop) break;
    std::uint8_t v = static_cast<std::uint8_t>(181 * n.name_state[k] + 160);
    n.vals[k] = v;
    found[top + 1] = v & 63;
    top += static_cast<unsigned>(v - 89) <= 216 - 89;
  }
  top = std::min(top, stop);
  for (int i = n.list_top + 1; i <= top; ++i) n.list[i] = found[i];
  n.list_top = top;
}

void calc_prop(const Name& n, std::int32_t prop[8]) {
  prop[7] = kHpBase + n.list[3] + n.list[4] + n.list[5] + n.list[6];
  for (int a = 0; a < 7; ++a) {
    prop[a] = median3(n.list[10 + 3 * a], n.list[11 + 3 * a], n.list[12 + 3 * a]) + 36;
  }
}

std::uint8_t Name::m() {
  ++rng_i;
  rng_j = static_cast<std::uint8_t>(rng_j + name_state[rng_i]);
  std::swap(name_state[rng_i], name_state[rng_j]);
  return name_state[static_cast<std::uint8_t>(name_state[rng_i] + name_state[rng_j])];
}

int Name::gen() {
  int a = m();
  int b = m();
  return (a * 256 + b) % kSkillIds;
}

std::uint8_t slot_levels(const std::uint8_t list[kListSize], const std::uint8_t skill_order[kSkillIds],
                         std::uint8_t doubled, std::uint8_t levels[kSlots]) {
  const bool find = doubled == kFindDoubled;
  if (find) doubled = kNoDoubled;
  for (int s = 0; s < kSlots; ++s) {
    const std::uint8_t* q = list + 64 + 4 * s;
    const int v = std::min(std::min(q[0], q[1]), std::min(q[2], q[3]));
    const int id = skill_order[s];
    if (v > 10 && id <= kLastSkillId) {
      levels[s] = static_cast<std::uint8_t>(v - 10);
      if (find && id <= kLastLowId) doubled = static_cast<std::uint8_t>(s);
    } else {
      levels[s] = 0;
    }
  }
  // A level is at most 53 before doubling, so the result fits.  A kept slot is
  // doubled whatever it holds now.
  if (doubled < kSlots) levels[doubled] = static_cast<std::uint8_t>(2 * levels[doubled]);
  if (levels[14] != 0 && doubled != 14) {
    levels[14] = static_cast<std::uint8_t>(levels[14] + std::min({list[60], list[61], levels[14]}));
  }
  if (levels[15] != 0 && doubled != 15) {
    levels[15] = static_cast<std::uint8_t>(levels[15] + std::min({list[62], list[63], levels[15]}));
  }
  return doubled;
}

// Skills.  The 40 ids are shuffled by two passes of a walk whose step mixes a
// fresh keystream draw with the id at hand; then the slots get their levels.
void Name::calc_skills() {
  list_top = -1;
  calc_list(*this, /*capped=*/false);

  for (int s = 0; s < kSkillIds; ++s) skill_order[s] = static_cast<std::uint8_t>(s);
  rng_i = 0;
  rng_j = 0;

  int pos = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = 0; s < kSkillIds; ++s) {
      pos = (pos + gen() + skill_order[s]) % kSkillIds;
      std::swap(skill_order[s], skill_order[pos]);
    }
  }
  slot_levels(list, skill_order, kFindDoubled, levels);
}

namespace {

// The RC4 output step of m() on a state, with its two indices held in
// registers; used to run two keystreams side by side.
struct Keystream {
  std::uint8_t* state;
  std::uint8_t i = 0, j = 0;
  std::uint8_t next() {
    ++i;
    j = static_cast<std::uint8_t>(j + state[i]);
    std::swap(state[i], state[j]);
    return state[static_cast<std::uint8_t>(state[i] + state[j])];
  }
  int gen() {
    const int hi = next();
    return (hi * 256 + next()) % kSkillIds;
  }
};

// calc_skills of two records side by side (see keying_pass2).
// REQUIRES: a and b are distinct.
void calc_skills2(Name& a, Name& b) {
  for (Name* n : {&a, &b}) {
    n->list_top = -1;
    calc_list(*n, /*capped=*/false);
    for (int s = 0; s < kSkillIds; ++s) n->skill_order[s] = static_cast<std::uint8_t>(s);
  }
  Keystream ra{a.name_state}, rb{b.name_state};
  int pos_a = 0, pos_b = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = 0; s < kSkillIds; ++s) {
      pos_a = (pos_a + ra.gen() + a.skill_order[s]) % kSkillIds;
      pos_b = (pos_b + rb.gen() + b.skill_order[s]) % kSkillIds;
      std::swap(a.skill_order[s], a.skill_order[pos_a]);
      std::swap(b.skill_order[s], b.skill_order[pos_b]);
    }
  }
  a.rng_i = ra.i;
  a.rng_j = ra.j;
  b.rng_i = rb.i;
  b.rng_j = rb.j;
  slot_levels(a.list, a.skill_order, kFindDoubled, a.levels);
  slot_levels(b.list, b.skill_order, kFindDoubled, b.levels);
}

}  // namespace

void Decoder::team(Name& n, const char* team) {
  int len = static_cast<int>(std::strlen(team));
  if (len == team_len_ && std::memcmp(team, team_, static_cast<std::size_t>(len)) == 0) {
    std::memcpy(n.team_state, team_state_, kStateSize);
    return;
  }
  n.load_team(team);
  if (len < static_cast<int>(sizeof team_)) {
    std::memcpy(team_, team, static_cast<std::size_t>(len));
    std::memcpy(team_state_, n.team_state, kStateSize);
    team_len_ = len;
  } else {
    team_len_ = -1;
  }
}

void Decoder::decode(Name& n, const char* team_text, const char* name, std::int32_t* prop) {
  team(n, team_text);
  n.loading_name(name);
  if (prop != nullptr) calc_prop(n, prop);
  n.calc_skills();
}

void Decoder::decode2(Name& a, const char* team_a, const char* name_a, std::int32_t* prop_a, Name& b,
                      const char* team_b, const char* name_b, std::int32_t* prop_b) {
  team(a, team_a);
  team(b, team_b);
  std::memcpy(a.name_state, a.team_state, kStateSize);
  std::memcpy(b.name_state, b.team_state, kStateSize);
  const ExpandedKey ka(name_a), kb(name_b);
  keying_pass2(a.name_state, ka, b.name_state, kb);
  keying_pass2(a.name_state, ka, b.name_state, kb);
  for (Name* n : {&a, &b}) {
    n->list_top = -1;
    calc_list(*n, /*capped=*/true);
    std::sort(n->list, n->list + 10);
  }
  if (prop_a != nullptr) calc_prop(a, prop_a);
  if (prop_b != nullptr) calc_prop(b, prop_b);
  calc_skills2(a, b);
}

}  // namespace engine
