#include "tools/rostersplit/utf8.h"

#include "engine/utf8.h"

namespace brannoc {

std::size_t valid_utf8_prefix(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t ignored;
    const std::size_t len = engine::utf8_length(p + i, n - i, &ignored);
    if (len == 0) return i;
    i += len;
  }
  return n;
}

std::string printable(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    const std::size_t good = valid_utf8_prefix(s);
    out.append(s.substr(0, good));
    if (good == s.size()) break;
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned char c = static_cast<unsigned char>(s[good]);
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    s.remove_prefix(good + 1);
  }
  return out;
}

}  // namespace brannoc
