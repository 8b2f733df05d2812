// Conversions between UTF-8 and the system's legacy ("ANSI") code page, for
// callers that talk to a console or files in that code page.
#pragma once

#include <string>

namespace engine {

// The UTF-8 text `s` converted to the ANSI code page.
std::string dvt(const char* s);

// Converts the ANSI-code-page text `src` to UTF-8 into `dst` (kTextBuffer
// bytes): the text, its NUL and one more zero byte; bytes after those keep
// their content.  A result that would not fit is cut at a character boundary
// so that it and its NUL do.
void cvt_name(const char* src, char* dst);

}  // namespace engine
