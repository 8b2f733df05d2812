/*
 * Composes two notices from the list as the reading left it: one for an entry left over by
 * pairing, one for memory running out.
 */
#include "program/pair_program.h"

#include <cstdio>

#include "engine/quote.h"

namespace program {

std::string unpaired_notice(const rating::PairList& list, const ReadOutcome& read) {
  // Zero counts as even, so an empty list returns here and size() - 1 below cannot wrap.
  if (list.size() % 2 == 0) return {};
  return std::string(kInputFile) + ":" + std::to_string(read.last_line) + ": entry " +
         engine::quote_visible(list.text(list.size() - 1)) + " has no teammate; it was not paired";
}

std::string out_of_memory_notice(const rating::PairList& list) {
  // The division rounds up, so 1000 bytes over 3 entries give 334; an empty list takes
  // kBytesPerElement instead of dividing by zero.
  const std::size_t n = list.size();
  // Texts take what they took so far; the records a fixed size each.
  const std::size_t per_entry = n == 0 ? rating::PairList::kBytesPerElement : (list.bytes() + n - 1) / n;
  char mib[32];
  std::snprintf(mib, sizeof mib, "%.1f", static_cast<double>(per_entry) * static_cast<double>(n) / (1 << 20));
  return std::string("out of memory while keeping the entries of ") + kInputFile + ": " + std::to_string(n) +
         " entries were read, and the list takes about " + std::to_string(per_entry) + " bytes per entry (" + mib +
         " MiB for these, more for the rest of the input); no result was written";
}

}  // namespace program
