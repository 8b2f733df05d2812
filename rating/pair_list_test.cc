/*
 * Checks that elements stored in a PairList come back unchanged through load, last and text.
 */
#include "rating/pair_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testing/decoded_entry.h"

namespace rating {
namespace {

using engine::Name;

TEST(PairList, LoadGivesBackWhatCpyCopiesAndTheText) {
  Name n = testing_support::decoded_entry("abc@def");
  n.shadow_total = -158.666672f;
  n.shadow_power = 123.2f;
  PairList list;
  list.add(n, "abc@def", 15);
  list.add(testing_support::decoded_entry("bjmi"), "bjmi", 255);
  ASSERT_EQ(list.size(), 2u);

  Name got{};
  // A fill pattern makes the fields that load must not touch recognisable: levels[0] still reads
  // 0x5a afterwards.
  std::memset(&got, 0x5a, sizeof got);
  list.load(0, got);
  EXPECT_EQ(std::memcmp(got.list, n.list, sizeof n.list), 0);
  EXPECT_EQ(std::memcmp(got.skill_order, n.skill_order, sizeof n.skill_order), 0);
  EXPECT_EQ(got.shadow_total, n.shadow_total);
  EXPECT_EQ(got.shadow_power, n.shadow_power);
  EXPECT_EQ(got.last, 15);
  EXPECT_STREQ(got.text, "abc@def");
  EXPECT_EQ(got.levels[0], 0x5a) << "fields beyond the copy keep their content";

  EXPECT_EQ(list.last(1), 255);
  EXPECT_STREQ(list.text(1), "bjmi");
  // Loading into the same record again shows that the terminator is copied too: "bjmi" replaces
  // the longer "abc@def" without its tail.
  list.load(1, got);
  EXPECT_EQ(got.last, 255);
  EXPECT_STREQ(got.text, "bjmi");
}

}  // namespace
}  // namespace rating
