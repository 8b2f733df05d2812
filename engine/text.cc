#include "engine/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/text_limits.h"
#include "engine/utf8.h"
#include "platform/codepage.h"

namespace engine {

namespace {

// Converts NUL-terminated text from one code page to another through UTF-16,
// measuring first and converting second.  The result keeps the NUL.
std::string convert(unsigned from, unsigned to, const char* s) {
  int w = platform::MultiByteToWideChar(from, 0, s, -1, nullptr, 0);
  std::vector<char16_t> units(static_cast<std::size_t>(w) + 1);
  platform::MultiByteToWideChar(from, 0, s, -1, units.data(), w);
  int a = platform::WideCharToMultiByte(to, 0, units.data(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(a), '\0');
  platform::WideCharToMultiByte(to, 0, units.data(), -1, out.data(), a, nullptr, nullptr);
  return out;
}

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
    const std::size_t step = len == 0 ? 1 : len;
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

std::string dvt(const char* s) {
  std::string out = convert(platform::CP_UTF8, platform::CP_ACP, s);
  if (!out.empty()) out.pop_back();  // the NUL
  return out;
}

void cvt_name(const char* src, char* dst) {
  std::string utf8 = convert(platform::CP_ACP, platform::CP_UTF8, src);
  std::size_t len = utf8.empty() ? 0 : utf8.size() - 1;  // without the NUL
  if (len > kTextBuffer - 1) {
    len = kTextBuffer - 1;
    // Step back over continuation bytes to the start of the cut character.
    while (len > 0 && (static_cast<unsigned char>(utf8[len]) & 0xC0) == 0x80) --len;
  }
  std::size_t zeros = std::min<std::size_t>(len + 2, kTextBuffer);
  std::memset(dst, 0, zeros);
  std::memcpy(dst, utf8.data(), len);
}

}  // namespace engine
