// End-to-end tests of peakgrade over more than ten thousand entries.
#include "tools/peakgrade/e2e.h"

namespace {

using namespace peakgrade_test;

TEST(PeakgradeSlow, LineCountsAndProgressLinesPastTenThousand) {
  // The counter starts at 1, so "ccnnt=10000" follows the 9,999th entry.
  expect_counts({9'998, "init 0\ninit 1\n", {"task 0 finished, i=100\n"}}, false);
  expect_counts({9'999, "init 0\nccnnt=10000\ninit 1\n", {"task 0 finished, i=100\n"}}, false);
  // Task 100 holds the single entry 10,000.
  expect_counts({10'001,
                 "init 0\nccnnt=10000\ninit 1\n",
                 {"task 0 finished, i=100\n", "task 100 finished, i=10001\n"}},
                true);
}

}  // namespace
