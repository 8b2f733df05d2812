/*
 * Converts text between a code page and UTF-16 by passing UTF-16LE bytes through one iconv helper.
 * Each public function settles the input length, converts everything into a temporary string, then
 * reports the size or copies the result. A size request therefore costs a whole conversion, and a
 * destination that is too small is left untouched.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

// Any code page other than CP_UTF8 is treated as GBK, not just CP_ACP.
const char* charset(unsigned code_page) { return code_page == CP_UTF8 ? "UTF-8" : "GBK"; }

// Converts `in` (in_bytes bytes) with iconv from `from` to `to`.  An input
// sequence that cannot be converted is skipped by `skip` bytes and replaced by
// `replacement` (already in the target encoding).
std::string convert(const char* from, const char* to, const char* in, std::size_t in_bytes,
                    std::size_t skip, std::string_view replacement) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  // The empty result becomes a count of 0 in the callers, their failure value.
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* src = const_cast<char*>(in);
  std::size_t src_left = in_bytes;
  char chunk[512];
  while (src_left > 0) {
    char* dst = chunk;
    std::size_t dst_left = sizeof chunk;
    std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    if (r != static_cast<std::size_t>(-1)) break;
    // The chunk is full but already appended, and iconv has moved src past what it consumed, so
    // the next round resumes there.
    if (errno == E2BIG) continue;
    // EILSEQ or a sequence cut off at the end: replace and go on.
    out.append(replacement);
    // A cut-off sequence can leave fewer than skip bytes; without the limit src_left would wrap
    // around.
    std::size_t n = std::min(skip, src_left);
    src += n;
    src_left -= n;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

int MultiByteToWideChar(unsigned code_page, unsigned long, const char* src, int src_len,
                        char16_t* dst, int dst_len) {
  // Counting the NUL makes it part of the output: "abc" with length -1 gives 4 units.
  std::size_t n = src_len < 0 ? std::strlen(src) + 1 : static_cast<std::size_t>(src_len);
  static constexpr char kReplacement[] = "\xFD\xFF";  // U+FFFD, little endian
  std::string units = convert(charset(code_page), "UTF-16LE", src, n, 1, {kReplacement, 2});
  int count = static_cast<int>(units.size() / 2);
  if (dst == nullptr || dst_len == 0) return count;
  if (count > dst_len) return 0;
  for (int i = 0; i < count; ++i) {
    // The unsigned casts stop bytes from 0x80 up from sign-extending over the other half. Bytes
    // 0x6B, 0x70 give 0x706B.
    dst[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i]) |
                                   static_cast<unsigned char>(units[2 * i + 1]) << 8);
  }
  return count;
}

int WideCharToMultiByte(unsigned code_page, unsigned long, const char16_t* src, int src_len,
                        char* dst, int dst_len, const char*, bool* used_default) {
  std::size_t n = 0;
  if (src_len < 0) {
    while (src[n] != 0) ++n;
    ++n;
  } else {
    n = static_cast<std::size_t>(src_len);
  }
  std::string bytes(2 * n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    // Low byte first matches UTF-16LE whatever the byte order of the machine.
    bytes[2 * i] = static_cast<char>(src[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(src[i] >> 8);
  }
  // Skipping 2 bytes keeps the input aligned on whole 16-bit units after a replacement.
  std::string out = convert("UTF-16LE", charset(code_page), bytes.data(), bytes.size(), 2, "?");
  if (used_default != nullptr) *used_default = false;
  int count = static_cast<int>(out.size());
  if (dst == nullptr || dst_len == 0) return count;
  if (count > dst_len) return 0;
  std::memcpy(dst, out.data(), out.size());
  return count;
}

}  // namespace platform
