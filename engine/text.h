// Conversions between UTF-8 and the system's legacy ("ANSI") code page, for
// callers that talk to a console or files in that code page; and quoting of
// text read from input for messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The UTF-8 text `s` converted to the ANSI code page.
std::string dvt(const char* s);

// Converts the ANSI-code-page text `src` to UTF-8 into `dst` (kTextBuffer
// bytes): the text, its NUL and one more zero byte; bytes after those keep
// their content.  A result that would not fit is cut at a character boundary
// so that it and its NUL do.
void cvt_name(const char* src, char* dst);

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
