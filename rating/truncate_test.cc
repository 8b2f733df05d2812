/*
 * Runs one table of doubles through truncate_to_integer, covering both signs, both limits,
 * infinities and NaN.
 */
#include "rating/truncate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace rating {
namespace {

// Doubles just below 2^63 lie 1024 apart, so the largest one is 2^63 - 1024; it must convert
// exactly, while 2^63 itself already saturates.
TEST(TruncateToInteger, CutsTowardZeroAndSaturates) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    long long want;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.999, 0},
      {-0.999, 0},
      {12345.99, 12345},
      {-12345.99, -12345},
      {9223372036854774784.0, 9223372036854774784LL},  // the largest double below 2^63
      {0x1p63, LLONG_MAX},
      {1e19, LLONG_MAX},
      {1e300, LLONG_MAX},
      {kInf, LLONG_MAX},
      {-0x1p63, LLONG_MIN},
      {-1e19, LLONG_MIN},
      {-kInf, LLONG_MIN},
      {std::nan(""), 0},
      {-std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(truncate_to_integer(c.v), c.want) << c.v;
}

}  // namespace
}  // namespace rating
