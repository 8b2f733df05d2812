// The splitter's byte search.  Lines are short and searched several times
// each, so an inline search of 16 bytes at a time beats a call to memchr per
// search; the price is that the search may read up to 15 bytes past the end
// of what it searches, which every buffer handing out lines keeps addressable.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brannoc {

// The group of bytes the search reads at once.
constexpr std::size_t kScanGroup = 16;

// Index of the first byte equal to `c` in s[from, n), or n when there is none.
// REQUIRES: s[0, n + kScanGroup - 1) is addressable.
inline std::size_t find_byte(const char* s, std::size_t from, std::size_t n, char c) {
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(c);
  for (std::size_t i = from; i < n; i += kScanGroup) {
    const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, needle)));
    if (hits != 0) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(hits));
      return at < n ? at : n;
    }
  }
  return n;
#else
  if (from >= n) return n;
  const void* hit = std::memchr(s + from, c, n - from);
  return hit == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(hit) - s);
#endif
}

}  // namespace brannoc
