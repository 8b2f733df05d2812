// Cutting a rating, or a sum of ratings, toward zero to a whole number for
// printing.  A plain conversion of a double beyond the range of long long,
// or of a NaN, is undefined; this one is defined for every double.
#pragma once

#include <climits>

namespace rating {

// `v` cut toward zero; beyond the range of long long it saturates at the
// nearer limit, and a NaN gives 0.
inline long long truncate_to_integer(double v) {
  constexpr double kBeyond = 0x1p63;  // 2^63, the first double past LLONG_MAX
  if (v != v) return 0;
  if (v >= kBeyond) return LLONG_MAX;
  if (v <= -kBeyond) return LLONG_MIN;  // -2^63 is LLONG_MIN itself
  return static_cast<long long>(v);
}

}  // namespace rating
