// Recognising one strict UTF-8 character.  Messages quote input with its
// bytes made visible and the list splitter takes only UTF-8 team texts and
// paths; both must agree on what counts as UTF-8.  Header-only, so that a
// program linking no library can use it too.
#pragma once

#include <cstddef>

namespace engine {

// Length of the valid UTF-8 character of two to four bytes that starts at
// p[0] (n > 0 bytes available), with its code point in *cp; 0 when the bytes
// there are no such character (ASCII included).  Overlong forms, surrogates
// and code points past U+10FFFF are not valid.
inline std::size_t utf8_length(const unsigned char* p, std::size_t n, char32_t* cp) {
  const unsigned lead = p[0];
  std::size_t len;
  unsigned low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (n < len || p[1] < low || p[1] > high) return 0;
  char32_t c = lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[k] & 0x3F);
  }
  *cp = c;
  return len;
}

}  // namespace engine
