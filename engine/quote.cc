/*
 * Walks the input one UTF-8 character or one undecodable byte at a time, testing the limit before
 * each piece goes into the result.
 */
#include "engine/quote.h"

#include "engine/utf8.h"

namespace engine {

namespace {

// Characters that show nothing, or change how the text around them shows.
bool invisible(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

void append_escaped(unsigned char b, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (b) {
    case '\0': out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (b >= 0x20 && b < 0x7F) {
    out += static_cast<char>(b);
    return;
  }
  out += "\\x";
  // High nibble first, with leading zeros kept: 0x85 gives 85 and 0x01 gives 01.
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

}  // namespace

std::string quote_visible(std::string_view bytes, std::size_t limit) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string out = "\"";
  std::size_t at = 0;
  while (at < n) {
    char32_t c = 0;
    const std::size_t len = utf8_length(p + at, n - at, &c);
    // An undecodable byte counts as a piece of one byte; a step of 0 would keep the loop at the
    // same place forever.
    const std::size_t step = len == 0 ? 1 : len;
    // Leaving here keeps `at` below n, and that alone brings the "..." at the end.
    if (at + step > limit) break;
    if (len == 0) {
      append_escaped(p[at], out);
    } else if (invisible(c)) {
      for (std::size_t k = 0; k < len; ++k) append_escaped(p[at + k], out);
    } else {
      out.append(bytes.data() + at, len);
    }
    at += step;
  }
  out += '"';
  if (at < n) out += "...";
  return out;
}

}  // namespace engine
