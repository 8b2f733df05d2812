#include "engine/name.h"

#include <algorithm>
#include <array>

#include "engine/skills.h"

namespace engine {

// The key schedule is RC4's: j walks the state driven by the key bytes and the
// state itself, swapping as it goes.  The key here is one zero byte followed by
// the text, so its length is strlen(text) + 1 and a text of length zero still
// gives a key (the single zero byte).  The caller decides where the state
// starts: the identity for a team, the team's state for a name.
namespace {

constexpr int kKeyRoom = Decoder::kKeyRoom;

// Repeats the key that stands in key[0 .. period-1] over the 256 state
// positions, so a keying pass needs no index arithmetic: key[i] is the key
// byte used at position i.  A period below 16 is doubled first (a multiple of
// the period is a period too); then every 16-byte copy reads only bytes
// already laid out.  Bytes from 256 on are overhang.
void repeat_key(std::uint8_t key[kKeyRoom], std::size_t period) {
  if (period >= kStateSize) return;
  for (; period < 16; period *= 2) std::memcpy(key + period, key, period);
  for (std::size_t p = period; p < kStateSize; p += 16) std::memcpy(key + p, key + p - period, 16);
}

// Lays out the key made of a zero byte and the first `len` bytes of `text`.
void lay_out_key(std::uint8_t key[kKeyRoom], const char* text, std::size_t len) {
  key[0] = 0;
  std::memcpy(key + 1, text, std::min<std::size_t>(len, kStateSize - 1));
  repeat_key(key, len + 1);
}

struct ExpandedKey {
  std::uint8_t key[kKeyRoom];
  explicit ExpandedKey(const char* text) { lay_out_key(key, text, std::strlen(text)); }
};

void keying_pass(std::uint8_t state[kStateSize], const ExpandedKey& k) {
  std::uint8_t j = 0;
  for (int i = 0; i < kStateSize; ++i) {
    j = static_cast<std::uint8_t>(j + k.key[i] + state[i]);
    std::swap(state[i], state[j]);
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

namespace {

// Sixteen bytes as one vector (a compiler extension that every target has):
// arithmetic on it is modulo 256 in each byte.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

// The scan of calc_list on `state`, appending from list[top + 1] on and
// ending once list[stop] is written; a stop below the full list also ends the
// computation of vals there, 16 positions after the last one needed at most.
// Returns the new top.  The values, their masked forms and the filter are
// computed 16 positions at a time in vector code; the gathering is
// branch-free: every masked value is written to the next free place of a
// scratch list, and the place advances only when the value passes the
// filter.  The filter passes about every other value, so a branch would
// mispredict often.
int scan_list(const std::uint8_t state[kStateSize], std::uint8_t vals[kStateSize], std::uint8_t list[kListSize],
              int top, int stop) {
  constexpr int kChunk = 16;
  std::uint8_t found[kStateSize + 1];
  const int from = top;
  const bool capped = stop < kListSize - 1;
  for (int c = 0; c < kStateSize; c += kChunk) {
    if (capped && top >= stop) break;
    Bytes16 x;
    std::memcpy(&x, state + c, kChunk);
    const Bytes16 v = x * 181 + 160;
    std::memcpy(vals + c, &v, kChunk);
    std::uint8_t masked[kChunk], passes[kChunk];
    const Bytes16 m = v & 63;
    const Bytes16 p = (v - 89 <= 216 - 89) & 1;  // a comparison gives 0 or all ones
    std::memcpy(masked, &m, kChunk);
    std::memcpy(passes, &p, kChunk);
#pragma GCC unroll 16
    for (int k = 0; k < kChunk; ++k) {
      found[top + 1] = masked[k];
      top += passes[k];
    }
  }
  top = std::min(top, stop);
  std::memcpy(list + from + 1, found + from + 1, static_cast<std::size_t>(top - from));
  return top;
}

// The smaller and the larger of two values without a branch: the sign of the
// difference selects, where a comparison of random bytes would mispredict.
inline void order2(int& a, int& b) {
  const int d = a - b;
  const int neg = d & (d >> 31);  // d when a < b, else 0
  a = b + neg;
  b -= neg - d;
}

// Sorts ten values ascending with a fixed network of 29 compare-exchanges.
void sort10(int v[10]) {
  static constexpr std::uint8_t kNetwork[][2] = {
      {0, 8}, {1, 9}, {2, 7}, {3, 5}, {4, 6}, {0, 2}, {1, 4}, {5, 8}, {7, 9}, {0, 3},
      {2, 4}, {5, 7}, {6, 9}, {0, 1}, {3, 6}, {8, 9}, {1, 5}, {2, 3}, {4, 8}, {6, 7},
      {1, 2}, {3, 5}, {4, 6}, {7, 8}, {2, 3}, {4, 5}, {6, 7}, {3, 4}, {5, 6}};
#pragma GCC unroll 29
  for (const auto& [a, b] : kNetwork) order2(v[a], v[b]);
}

// HP and the attributes as calc_prop gives them, from list[0..30] in scan
// order, leaving the list as it is: the first ten values are sorted on a
// copy.  `plus` is added to every attribute (36 for a fighter, 0 for the raw
// medians of a shadow).
void props_of_scan(const std::uint8_t list[kCappedList], int plus, std::int32_t prop[8]) {
  int first[10];
  for (int k = 0; k < 10; ++k) first[k] = list[k];
  sort10(first);
  prop[7] = kHpBase + first[3] + first[4] + first[5] + first[6];
#pragma GCC unroll 7
  for (int a = 0; a < 7; ++a) {
    // The median of three: the larger of the smaller two after one exchange.
    int x = list[10 + 3 * a], y = list[11 + 3 * a], z = list[12 + 3 * a];
    order2(x, y);  // x <= y
    order2(y, z);  // y = min(max(x, y), z)
    order2(x, y);  // y = the median
    prop[a] = y + plus;
  }
}

}  // namespace

// 181 is odd, so v -> 181 v + 160 permutes the bytes; exactly the 128 values
// 89..216 pass the filter, and masked to 0..63 each value appears twice in the
// full list.  The capped scan stops as soon as the 31 values that HP and the
// attributes need are there.
void calc_list(Name& n, bool capped) {
  n.list_top = scan_list(n.name_state, n.vals, n.list, n.list_top, capped ? kCappedList - 1 : kListSize - 1);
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
    // Masks instead of branches: whether a slot has a level is a coin toss
    // from one fighter to the next.
    const int levelled = -static_cast<int>((v > 10) & (id <= kLastSkillId));  // all ones or zero
    levels[s] = static_cast<std::uint8_t>((v - 10) & levelled);
    const int take = levelled & -static_cast<int>(find & (id <= kLastLowId));
    doubled = static_cast<std::uint8_t>((s & take) | (doubled & ~take));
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

// The start of every team key schedule.
constexpr std::array<std::uint8_t, kStateSize> kIdentity = [] {
  std::array<std::uint8_t, kStateSize> s{};
  for (int k = 0; k < kStateSize; ++k) s[k] = static_cast<std::uint8_t>(k);
  return s;
}();

// Calls f.operator()<count>() for a count of 1..kLanes, so a loop over lanes
// has a count fixed at compile time and its lanes can be unrolled into
// independent chains.
template <int N = kLanes, typename F>
void with_lanes(int count, F&& f) {
  if constexpr (N > 1) {
    if (count < N) {
      with_lanes<N - 1>(count, f);
      return;
    }
  }
  f.template operator()<N>();
}

// `passes` keying passes on each of N lanes, the lanes' steps interleaved.
// j starts at 0 in every pass, and the state carries over.
template <int N>
void key_passes(std::uint8_t (*state)[kStateSize], const std::uint8_t (*key)[kKeyRoom], int passes) {
  for (int p = 0; p < passes; ++p) {
    std::uint8_t j[N] = {};
    for (int i = 0; i < kStateSize; ++i) {
#pragma GCC unroll 8
      for (int l = 0; l < N; ++l) {
        const std::uint8_t si = state[l][i];
        j[l] = static_cast<std::uint8_t>(j[l] + key[l][i] + si);
        state[l][i] = state[l][j[l]];
        state[l][j[l]] = si;
      }
    }
  }
}

// The skill shuffle of calc_skills on N lanes, the lanes' keystream steps
// interleaved.  Every keystream starts with i = j = 0 and i runs alike in all
// lanes.  Leaves each lane's j in rng_j and returns i.
template <int N>
std::uint8_t shuffle(std::uint8_t (*state)[kStateSize], std::uint8_t (*order)[kSkillIds], std::uint8_t rng_j[]) {
  for (int l = 0; l < N; ++l) {
    for (int s = 0; s < kSkillIds; ++s) order[l][s] = static_cast<std::uint8_t>(s);
  }
  std::uint8_t i = 0;
  std::uint8_t j[N] = {};
  int pos[N] = {};
  // One output step of lane l with i already advanced (Name::m).
  const auto next = [&](int l) -> int {
    std::uint8_t* st = state[l];
    const std::uint8_t si = st[i];
    j[l] = static_cast<std::uint8_t>(j[l] + si);
    const std::uint8_t sj = st[j[l]];
    st[i] = sj;
    st[j[l]] = si;
    return st[static_cast<std::uint8_t>(si + sj)];
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = 0; s < kSkillIds; ++s) {
      int hi[N], lo[N];
      ++i;
#pragma GCC unroll 8
      for (int l = 0; l < N; ++l) hi[l] = next(l);
      ++i;
#pragma GCC unroll 8
      for (int l = 0; l < N; ++l) lo[l] = next(l);
#pragma GCC unroll 8
      for (int l = 0; l < N; ++l) {
        pos[l] = (pos[l] + (hi[l] * 256 + lo[l]) % kSkillIds + order[l][s]) % kSkillIds;
        std::swap(order[l][s], order[l][pos[l]]);
      }
    }
  }
  for (int l = 0; l < N; ++l) rng_j[l] = j[l];
  return i;
}

}  // namespace

void Decoder::teams(const Lane* lanes, int count) {
  // from[l]: the fresh slot whose state lane l takes, or -1 for the cache.
  int from[kLanes];
  std::size_t len[kLanes];
  int fresh = 0;
  for (int l = 0; l < count; ++l) {
    const char* text = lanes[l].team;
    len[l] = std::strlen(text);
    if (l > 0 && len[l] == len[l - 1] && std::memcmp(text, lanes[l - 1].team, len[l]) == 0) {
      from[l] = from[l - 1];
    } else if (static_cast<int>(len[l]) == team_len_ && std::memcmp(text, team_, len[l]) == 0) {
      from[l] = -1;
    } else {
      std::memcpy(state_[fresh], kIdentity.data(), kStateSize);
      lay_out_key(key_[fresh], text, len[l]);
      from[l] = fresh++;
    }
  }
  if (fresh > 0) with_lanes(fresh, [&]<int N>() { key_passes<N>(state_, key_, 1); });
  for (int l = 0; l < count; ++l) {
    std::memcpy(lanes[l].name->team_state, from[l] < 0 ? team_state_ : state_[from[l]], kStateSize);
  }
  // The next entry is compared with the last one.
  const int last = count - 1;
  if (from[last] < 0) return;
  if (len[last] < sizeof team_) {
    std::memcpy(team_, lanes[last].team, len[last]);
    std::memcpy(team_state_, state_[from[last]], kStateSize);
    team_len_ = static_cast<int>(len[last]);
  } else {
    team_len_ = -1;
  }
}

// The lanes' records take their results only from the working states: the
// full value list is scanned once (its first 31 values are those of the
// capped scan, and the attributes sort a copy of the first ten), and
// name_state is copied in after the shuffle.
void Decoder::decode_batch(const Lane* lanes, int count) {
  teams(lanes, count);
  for (int l = 0; l < count; ++l) {
    std::memcpy(state_[l], lanes[l].name->team_state, kStateSize);
    lay_out_key(key_[l], lanes[l].text, std::strlen(lanes[l].text));
  }
  with_lanes(count, [&]<int N>() { key_passes<N>(state_, key_, 2); });
  for (int l = 0; l < count; ++l) {
    Name& n = *lanes[l].name;
    n.list_top = scan_list(state_[l], n.vals, n.list, -1, kListSize - 1);
    if (lanes[l].prop != nullptr) props_of_scan(n.list, 36, lanes[l].prop);
  }
  std::uint8_t rng_j[kLanes];
  std::uint8_t rng_i = 0;
  with_lanes(count, [&]<int N>() { rng_i = shuffle<N>(state_, order_, rng_j); });
  for (int l = 0; l < count; ++l) {
    Name& n = *lanes[l].name;
    std::memcpy(n.name_state, state_[l], kStateSize);
    std::memcpy(n.skill_order, order_[l], kSkillIds);
    n.rng_i = rng_i;
    n.rng_j = rng_j[l];
    slot_levels(n.list, n.skill_order, kFindDoubled, n.levels);
  }
}

void Decoder::decode(Name& n, const char* team_text, const char* name, std::int32_t* prop) {
  const Lane lane{&n, team_text, name, prop};
  decode_batch(&lane, 1);
}

void Decoder::shadow_batch(const ShadowLane* lanes, int count) {
  static constexpr char kSuffix[] = "?shadow";
  constexpr std::size_t kSuffixLen = sizeof kSuffix - 1;
  for (int l = 0; l < count; ++l) {
    std::memcpy(state_[l], lanes[l].entry->team_state, kStateSize);
    // The key text is the name text, cut to leave room for the suffix, then
    // the suffix; the key is a zero byte and that text.
    const std::size_t len = std::min(std::strlen(lanes[l].text), kStateSize - kSuffixLen - 1);
    std::uint8_t* key = key_[l];
    key[0] = 0;
    std::memcpy(key + 1, lanes[l].text, len);
    std::memcpy(key + 1 + len, kSuffix, kSuffixLen);
    repeat_key(key, len + 1 + kSuffixLen);
  }
  with_lanes(count, [&]<int N>() { key_passes<N>(state_, key_, 2); });
  for (int l = 0; l < count; ++l) {
    std::uint8_t vals[kStateSize], list[kListSize];
    scan_list(state_[l], vals, list, -1, kCappedList - 1);
    props_of_scan(list, 0, lanes[l].prop);
  }
}

}  // namespace engine
