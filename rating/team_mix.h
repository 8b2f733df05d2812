// Team mixing: what each of two teammates takes from the other.
//
// A pair program takes each pair's two stored records, copies them, lets
// each copy take the values its teammate lifts (team_mix) and gives each copy
// back the doubled slot of its entry alone, so that the mixing never moves
// the doubling.
#pragma once

#include <cstddef>

#include "engine/name.h"
#include "rating/pair_list.h"

namespace rating {

// Team mixing of the stored records a and b of one pair into their copies
// a2 and b2.  For k = 7..127, a2.list[k] takes b.list[k] where that is larger
// and a.list[k] == b.list[k - 1]; then b2 the same with the roles exchanged.
// Every comparison and every partner value comes from the stored records, so
// no raise enables another: nothing chains along k, and the raises of one copy
// do not influence those of the other.  Positions 0..6 never change.
// REQUIRES: a2 and b2 hold cpy copies of a and b (or any lists to be raised);
// a2 and b2 are distinct from a, b and each other.
void team_mix(const engine::Name& a, const engine::Name& b, engine::Name& a2, engine::Name& b2);

// The pair preparation of entries i and i + 1: a and b receive the stored
// records, a2 and b2 their cpy copies raised by team_mix; all four carry the
// doubled slot of their own entry alone.
// REQUIRES: i + 1 < list.size(); four distinct records.
void prepare_pair(const PairList& list, std::size_t i, engine::Name& a, engine::Name& b,
                  engine::Name& a2, engine::Name& b2);

}  // namespace rating
