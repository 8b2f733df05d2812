#include "engine/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/text_limits.h"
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

}  // namespace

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
