#include "program/pair_program.h"

#include "engine/text.h"

namespace program {

std::string unpaired_notice(const rating::PairList& list, const ReadOutcome& read) {
  if (list.size() % 2 == 0) return {};
  return std::string(kInputFile) + ":" + std::to_string(read.last_line) + ": entry " +
         engine::quote_visible(list.text(list.size() - 1)) + " has no teammate; it was not paired";
}

}  // namespace program
