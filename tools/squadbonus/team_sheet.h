// The team sheet: a fighter's HP, attributes, totals and skill levels, and the
// sheet that shows what a fighter becomes with its teammate's values mixed in
// against what it is alone.
#pragma once

#include "engine/name.h"
#include "platform/text_stream.h"

namespace squadbonus {

// Derives from r.list and r.skill_order the fields of the sheet: stats (HP,
// the seven attributes, the level of every skill id), sum7 (七围), sum8
// (八围), taunt (嘲讽值) and skill_sum (技能总和), with the slot levels in
// r.levels.  r.last follows the doubled-slot protocol: kFindDoubled finds the
// slot now (the last levelled slot with a low id) and leaves it in r.last,
// kNoDoubled doubles none, 0..15 doubles that slot.  Sorts r.list[0..9] in place; reads nothing
// else, so it may run on a record any number of times.
// REQUIRES: r.last is kFindDoubled, kNoDoubled or 0..15.
void calc_stats(engine::Name& r);

// Writes the sheet of x (a fighter with its teammate's values mixed in) with
// its gains over y (the same fighter alone) to `out`: a header with y's text,
// the four totals, HP and the attributes, and one line per skill x has, in
// slot order.  REQUIRES: calc_stats ran on both records.
void output(const engine::Name& x, const engine::Name& y, platform::TextWriter& out);

}  // namespace squadbonus
