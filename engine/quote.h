// Quoting of text read from input for messages: input is raw bytes, and a
// message must show exactly what was read, whatever those bytes are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `bytes` between double quotes with every byte visible, so that a message
// shows exactly what was read and a NUL or a control byte cannot end or
// garble it: printable ASCII and valid UTF-8 characters stay as they are;
// the quote and the backslash become \" and \\, NUL \0, tab, line feed and
// carriage return \t, \n and \r; any other byte, a byte that is no part of a
// valid UTF-8 character, and each byte of an invisible character (the
// byte-order mark, C1 controls, zero-width and direction marks) become
// \xhh.  At most `limit` bytes of `bytes` are shown, cut between characters;
// "..." after the closing quote tells that more followed.
std::string quote_visible(std::string_view bytes, std::size_t limit = static_cast<std::size_t>(-1));

}  // namespace engine
