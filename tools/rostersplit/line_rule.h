// Which lines of a list are name lines, what of them is written, and which
// team they name.  The rule is applied to every line of every list, so it
// works on views and allocates nothing.
#pragma once

#include <string_view>

namespace brannoc {

// Applies the line rule to `line` (a line without its line feed).  One
// carriage return at its end is dropped first.  The line is accepted when it
// then holds an "@" past its first byte (an "@" at index 0 counts as none).
// It is cut at the first blank after that "@"; `*kept`, the line up to the
// cut, is what gets written.  False for a line that is not accepted.
// REQUIRES: kScanGroup - 1 addressable bytes follow the line (see find_byte).
bool accept_line(std::string_view line, std::string_view* kept);

// The team an accepted line names: what lies between the last "@" of its kept
// part and the cut (possibly nothing).
// REQUIRES: `kept` was set by accept_line.
inline std::string_view team_of(std::string_view kept) { return kept.substr(kept.rfind('@') + 1); }

}  // namespace brannoc
