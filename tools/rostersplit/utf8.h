// UTF-8 as the splitter needs it: a team text and a list's path must be UTF-8
// to be used, and a path that is not is still shown readably in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brannoc {

// Length of the longest prefix of `s` that is strict UTF-8: no overlong
// forms, no surrogates, nothing above U+10FFFF.
std::size_t valid_utf8_prefix(std::string_view s);

inline bool is_utf8(std::string_view s) { return valid_utf8_prefix(s) == s.size(); }

// `s` for a message: every byte that is not part of valid UTF-8 is shown as
// \xNN (two lower-case hex digits).
std::string printable(std::string_view s);

}  // namespace brannoc
