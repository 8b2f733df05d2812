// The decoded fighter.
//
// A `Name` is what the engine makes of one entry: a team text and a name text
// are turned into RC4 states, a value list of 128 values 0..63, and sixteen
// skill slots with their skill ids and levels.  The record is plain data: it is
// zero-filled or copied byte for byte, never constructed field by field, and
// every field a decoding step reads has been written earlier in the same
// decoding, so nothing of a previous entry shows through.
//
// Beside the engine part, the record carries the fields that the raters and
// the team calculator add per fighter; the engine neither reads nor writes
// them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/text_limits.h"

namespace engine {

inline constexpr int kStateSize = 256;    // RC4 state bytes
inline constexpr int kListSize = 128;     // values of the full value list
inline constexpr int kSortedHead = 10;    // list[0..9] is sorted for HP before the attributes are read
inline constexpr int kCappedList = kSortedHead + 7 * 3;  // values the attributes need: HP's ten, 3 per attribute
inline constexpr int kHpBase = 154;       // HP is this plus the middle four of the sorted head
inline constexpr int kSlots = 16;         // skill slots
inline constexpr int kSkillIds = 40;      // 35 skills + 5 empty ids
inline constexpr int kFeatureSlots = 50;  // room of the feature vector (44 used)
// In the feature vector and the team sheet's stats: HP, the seven attributes,
// then the value of skill id k at kSkillFeature + k.
inline constexpr int kSkillFeature = 1 + 7;

// Values of `last`, the doubled slot, besides a slot number 0..15.
inline constexpr std::uint8_t kFindDoubled = 254;  // find the doubled slot on the next level build
inline constexpr std::uint8_t kNoDoubled = 255;    // no slot is doubled

struct Name {
  // ---- Engine part --------------------------------------------------------
  std::uint8_t vals[kStateSize];         // (181 * name_state[k] + 160) mod 256
  std::uint8_t name_state[kStateSize];   // RC4 state keyed by team, then twice by name
  std::uint8_t team_state[kStateSize];   // RC4 state keyed by the team text
  std::uint8_t list[kListSize];          // value list, each 0..63
  std::uint8_t levels[kSlots];           // slot levels; 0 = no skill in the slot
  std::uint8_t skill_order[kSkillIds];   // slot s carries skill id skill_order[s]
  std::uint8_t rng_i;                    // RC4 output indices of m()
  std::uint8_t rng_j;

  // ---- Raters' and team calculator's part -----------------------------------
  // last: doubled slot; 254 = find it on the next feature build, 255 = none.
  std::uint8_t last;
  double xp_x[kFeatureSlots];            // features (44 used, the rest stay 0)
  std::int32_t stats[kSkillFeature + kSkillIds];  // team sheet: HP, 7 attributes, skill levels by id
  char text[kTextBuffer];                // the entry as read
  char team_text[kTextBuffer];           // the entry's team text

  std::int32_t list_top;                 // index of the last list entry written

  double sum8;                           // team sheet totals
  double sum7;
  double taunt;
  double skill_sum;
  float shadow_total;                    // shadow numbers, single precision
  float shadow_power;

  // ---- Engine steps ---------------------------------------------------------
  // Keys team_state with `team` (NUL-terminated, at most 255 bytes).
  void load_team(const char* team);
  // Keys name_state from team_state with `name`, fills list[0..30] and sorts
  // list[0..9].  REQUIRES: load_team ran on this record.
  void loading_name(const char* name);
  // One RC4 output step on name_state.
  std::uint8_t m();
  // Draws a skill position 0..39 from two output bytes.
  int gen();
  // Rebuilds the full list, shuffles skill_order and sets levels.
  // REQUIRES: loading_name ran on this record (and calc_prop, if wanted, ran
  // before, since this leaves list[0..9] unsorted).
  void calc_skills();
};

static_assert(std::is_trivially_copyable_v<Name>);

// One keying pass of RC4 over `state` (not reset first).  The key is a zero
// byte followed by the bytes of `text` up to its NUL.
void key_pass(std::uint8_t state[kStateSize], const char* text);

// Derives vals from name_state and appends the values in 89..216, masked to
// 0..63, to list.  With `capped`, stops once list holds kCappedList values.
void calc_list(Name& n, bool capped);

// HP and the seven attributes from list[0..30] as loading_name leaves it:
// prop[0..6] = 攻 防 速 敏 魔 抗 智, prop[7] = HP.
void calc_prop(const Name& n, std::int32_t prop[8]);

// The slot levels from list[64..127] and skill_order[0..15]: slot s takes
// the minimum of list[64 + 4s .. 67 + 4s] less 10 (none when the minimum is 10
// or below, none for the empty ids 35..39); the doubled slot has its level
// doubled; slots 14 and 15 earn a bonus of at most their own level unless
// they are the doubled slot.  With `doubled` = kFindDoubled the doubled slot
// is the last levelled slot with a low id (0..24), or kNoDoubled if there is
// none; any other value is kept, so a changed copy of a fighter doubles the
// slot that the fighter has alone.  Returns the doubled slot.
std::uint8_t slot_levels(const std::uint8_t list[kListSize], const std::uint8_t skill_order[kSkillIds],
                         std::uint8_t doubled, std::uint8_t levels[kSlots]);

// Median of three values.
inline int median3(int a, int b, int c) {
  if (a > b) std::swap(a, b);
  if (b > c) b = c;
  return a > b ? a : b;
}

// Decoding lanes: a decoder works on up to this many entries at once.  Each
// RC4 pass or keystream is a chain of dependent byte swaps that leaves most of
// the processor idle; the chains of independent entries, interleaved step by
// step, keep it busy.  Eight lanes decode an entry in less than half the time
// of one; four gain clearly less, six about the same (engine_bench.cc
// measures every lane count).
inline constexpr int kLanes = 8;

// Decodes entries into records, re-using the team key schedule of the
// previous entry when its team text is the same (lists usually share one
// team).  The decoder holds the lanes' working states and keys as well as the
// cached team, so each thread needs its own; a decoder may serve any number
// of records.
class Decoder {
 public:
  // One entry of a batch.  `prop` may be null.
  struct Lane {
    Name* name;
    const char* team;
    const char* text;
    std::int32_t* prop;
  };

  // One shadow of a batch: the entry's record (its team_state is used), its
  // name text, and where its raw medians r0..r6 and its HP go.
  struct ShadowLane {
    const Name* entry;
    const char* text;
    std::int32_t* prop;
  };

  // load_team (or its cached result), loading_name, calc_prop into `prop`
  // when it is not null, then calc_skills.
  void decode(Name& n, const char* team, const char* name, std::int32_t* prop);

  // `count` decodes at once (1..kLanes), with exactly the results of
  // decode() on each lane in turn.  REQUIRES: the lanes' records are distinct.
  void decode_batch(const Lane* lanes, int count);

  // The shadows of `count` decoded entries at once (1..kLanes): the name key
  // schedule of loading_name from the entry's team state with the name text
  // (cut to 248 bytes) followed by "?shadow", then prop[a] = the raw median of
  // list[10 + 3a .. 12 + 3a] for a = 0..6 and prop[7] = HP.  No record
  // changes.
  void shadow_batch(const ShadowLane* lanes, int count);

  // Room of one laid-out key: 256 positions and the overhang of the last
  // 16-byte copy.
  static constexpr int kKeyRoom = kStateSize + 16;

 private:
  // Sets the lanes' team states, from the cache, from an earlier lane with
  // the same text, or from one interleaved pass over the fresh texts.
  void teams(const Lane* lanes, int count);

  int team_len_ = -1;  // -1: nothing cached yet
  char team_[kTextBuffer];
  alignas(64) std::uint8_t team_state_[kStateSize];
  // The lanes' RC4 states, keys and skill orders, all lanes addressed from
  // one base, so the interleaved loops need one pointer and a lane offset.
  alignas(64) std::uint8_t state_[kLanes][kStateSize];
  alignas(64) std::uint8_t key_[kLanes][kKeyRoom];
  std::uint8_t order_[kLanes][kSkillIds];
};

}  // namespace engine
