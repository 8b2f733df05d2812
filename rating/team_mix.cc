#include "rating/team_mix.h"

#include <cstring>

#include "rating/cpy.h"

namespace rating {

namespace {

// One direction of the mixing: `to` takes partner[k] at every k where own[k]
// equals partner[k - 1].  The rule looks one place back only (never at
// partner[k + 1]), which makes the mixing asymmetric in the index.
void lift(const std::uint8_t* own, const std::uint8_t* partner, std::uint8_t* to) {
  for (int k = 7; k < engine::kListSize; ++k) {
    if (own[k] == partner[k - 1] && partner[k] > to[k]) to[k] = partner[k];
  }
}

}  // namespace

void team_mix(const engine::Name& a, const engine::Name& b, engine::Name& a2, engine::Name& b2) {
  lift(a.list, b.list, a2.list);
  lift(b.list, a.list, b2.list);
}

void prepare_pair(const PairList& list, std::size_t i, engine::Name& a, engine::Name& b,
                  engine::Name& a2, engine::Name& b2) {
  list.load(i, a);
  list.load(i + 1, b);
  // The copies carry the stored doubled slots along with the lists: cpy
  // copies `last`, and load has set it from last_list.
  cpy(a2, a);
  cpy(b2, b);
  team_mix(a, b, a2, b2);
}

}  // namespace rating
