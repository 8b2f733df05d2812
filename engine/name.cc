#include "engine/name.h"

#include <algorithm>

namespace engine {

// The key schedule is RC4's: j walks the state driven by the key bytes and the
// state itself, swapping as it goes.  The key here is one zero byte followed by
// the text, so its length is strlen(text) + 1 and a text of length zero still
// gives a key (the single zero byte).  The caller decides where the state
// starts: the identity for a team, the team's state for a name.
void key_pass(std::uint8_t state[kStateSize], const char* text) {
  std::uint8_t key[257];
  key[0] = 0;
  std::size_t len = std::strlen(text);
  std::memcpy(key + 1, text, len);
  const std::size_t key_len = len + 1;

  std::uint8_t j = 0;
  std::size_t k = 0;
  for (int i = 0; i < kStateSize; ++i) {
    j = static_cast<std::uint8_t>(j + key[k] + state[i]);
    std::swap(state[i], state[j]);
    if (++k == key_len) k = 0;
  }
}

void Name::load_team(const char* team) {
  for (int k = 0; k < kStateSize; ++k) team_state[k] = static_cast<std::uint8_t>(k);
  key_pass(team_state, team);
}

void Name::loading_name(const char* name) {
  std::memcpy(name_state, team_state, kStateSize);
  list_top = -1;
  key_pass(name_state, name);
  key_pass(name_state, name);
  calc_list(*this, /*capped=*/true);
  std::sort(list, list + 10);
}

// 181 is odd, so v -> 181 v + 160 permutes the bytes; exactly the 128 values
// 89..216 pass the filter, and masked to 0..63 each value appears twice in the
// full list.  The capped scan stops as soon as the 31 values that HP and the
// attributes need are there.
void calc_list(Name& n, bool capped) {
  for (int k = 0; k < kStateSize; ++k) {
    if (capped && n.list_top >= kCappedList - 1) return;
    std::uint8_t v = static_cast<std::uint8_t>(181 * n.name_state[k] + 160);
    n.vals[k] = v;
    if (v >= 89 && v <= 216) n.list[++n.list_top] = v & 63;
  }
}

void calc_prop(const Name& n, std::int32_t prop[8]) {
  prop[7] = 154 + n.list[3] + n.list[4] + n.list[5] + n.list[6];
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

// Skills.  The 40 ids are shuffled by two passes of a walk whose step mixes a
// fresh keystream draw with the id at hand.  Slot s then takes the minimum of
// four list values as its level (less 10, none when the minimum is 10 or
// below, none for the empty ids 35..39).  The last levelled slot with a low id
// (0..24) has its level doubled; slots 14 and 15 earn a bonus of at most their
// own level, unless they are the doubled slot.
void Name::calc_skills() {
  list_top = -1;
  calc_list(*this, /*capped=*/false);

  for (int s = 0; s < kSkillIds; ++s) skill_order[s] = static_cast<std::uint8_t>(s);
  std::memset(levels, 0, sizeof levels);
  rng_i = 0;
  rng_j = 0;

  int pos = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = 0; s < kSkillIds; ++s) {
      pos = (pos + gen() + skill_order[s]) % kSkillIds;
      std::swap(skill_order[s], skill_order[pos]);
    }
  }

  int doubled = -1;
  for (int s = 0; s < kSlots; ++s) {
    const std::uint8_t* q = list + 64 + 4 * s;
    int v = std::min(std::min(q[0], q[1]), std::min(q[2], q[3]));
    if (v > 10 && skill_order[s] <= 34) {
      levels[s] = static_cast<std::uint8_t>(v - 10);
      if (skill_order[s] <= 24) doubled = s;
    } else {
      levels[s] = 0;
    }
  }
  if (doubled != -1) levels[doubled] = static_cast<std::uint8_t>(2 * levels[doubled]);

  if (levels[14] != 0 && doubled != 14) {
    levels[14] = static_cast<std::uint8_t>(levels[14] + std::min({list[60], list[61], levels[14]}));
  }
  if (doubled != 15 && levels[15] != 0) {
    levels[15] = static_cast<std::uint8_t>(levels[15] + std::min({list[62], list[63], levels[15]}));
  }
}

void Decoder::decode(Name& n, const char* team, const char* name, std::int32_t* prop) {
  int len = static_cast<int>(std::strlen(team));
  if (len == team_len_ && std::memcmp(team, team_, static_cast<std::size_t>(len)) == 0) {
    std::memcpy(n.team_state, team_state_, kStateSize);
  } else {
    n.load_team(team);
    if (len < static_cast<int>(sizeof team_)) {
      std::memcpy(team_, team, static_cast<std::size_t>(len));
      std::memcpy(team_state_, n.team_state, kStateSize);
      team_len_ = len;
    } else {
      team_len_ = -1;
    }
  }
  n.loading_name(name);
  if (prop != nullptr) calc_prop(n, prop);
  n.calc_skills();
}

}  // namespace engine
