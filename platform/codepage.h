// Code-page conversion in the manner of the Windows wide-character API.
//
// The text helpers convert between UTF-8 and the system's "ANSI" code page
// through UTF-16.  This machine has no ANSI code page, so code page 936 (GBK)
// stands in for it; the conversions go through iconv.  As on Windows, a length
// of -1 means "the whole NUL-terminated text, NUL included", a destination of
// nullptr with size 0 asks for the size needed, and the result counts units
// (bytes or 16-bit units) written or needed, 0 on failure.  Bytes that are not
// valid in the source encoding become U+FFFD; characters that the target
// code page cannot hold become "?".
#pragma once

namespace platform {

inline constexpr unsigned CP_ACP = 0;       // the ANSI code page (here: GBK)
inline constexpr unsigned CP_UTF8 = 65001;

int MultiByteToWideChar(unsigned code_page, unsigned long flags, const char* src, int src_len,
                        char16_t* dst, int dst_len);

int WideCharToMultiByte(unsigned code_page, unsigned long flags, const char16_t* src, int src_len,
                        char* dst, int dst_len, const char* default_char, bool* used_default);

}  // namespace platform
