// The splitter's integer reader: a signed decimal number read from a stream
// one character at a time.  The run itself reads no input; the reader is part
// of the program all the same, and kept apart so that it can be tested.
#pragma once

#include <cstdint>
#include <cstdio>

namespace brannoc {

// Skips every character before the first decimal digit (a "-" among them,
// however many, makes the result negative), then reads the digits up to the
// first character that is not one, which is consumed.
// The end of the input before any digit gives 0.  Values beyond the signed
// 32-bit range are held at its ends.
inline std::int32_t read_from(std::FILE* in) {
  constexpr std::int64_t kMax = INT32_MAX;
  constexpr std::int64_t kLimit = kMax + 1;  // magnitude of INT32_MIN
  bool negative = false;
  int c = std::getc(in);
  while (c != EOF && (c < '0' || c > '9')) {
    if (c == '-') negative = true;
    c = std::getc(in);
  }
  std::int64_t value = 0;
  while (c >= '0' && c <= '9') {
    // Stop growing once past the range; the remaining digits are still read.
    if (value <= kLimit) value = value * 10 + (c - '0');
    c = std::getc(in);
  }
  if (negative) return static_cast<std::int32_t>(value >= kLimit ? -kLimit : -value);
  return static_cast<std::int32_t>(value >= kMax ? kMax : value);
}

}  // namespace brannoc
