#include "rating/team_mix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rating/cpy.h"

namespace rating {
namespace {

using engine::Name;

// A record whose list is all `fill`, with a few positions set.
Name with_list(std::uint8_t fill, std::initializer_list<std::pair<int, std::uint8_t>> at) {
  Name n{};
  std::memset(n.list, fill, sizeof n.list);
  for (auto [k, v] : at) n.list[k] = v;
  return n;
}

struct Mixed {
  Name a2, b2;
};

Mixed mix(const Name& a, const Name& b) {
  Mixed m{};
  cpy(m.a2, a);
  cpy(m.b2, b);
  team_mix(a, b, m.a2, m.b2);
  return m;
}

// Positions at which `got` differs from `want`, as "k:old->new" items.
std::string changes(const Name& want, const Name& got) {
  std::string s;
  for (int k = 0; k < engine::kListSize; ++k) {
    if (want.list[k] == got.list[k]) continue;
    s += std::to_string(k) + ":" + std::to_string(want.list[k]) + "->" + std::to_string(got.list[k]) + " ";
  }
  return s;
}

TEST(TeamMix, RaisesWhereOwnValueEqualsPartnersPreviousValue) {
  // A[20] == B[19], B[20] larger: A' takes B[20].  Lists elsewhere never match
  // (A all 1, B all 2), so nothing else moves.
  Name a = with_list(1, {{20, 9}});
  Name b = with_list(2, {{19, 9}, {20, 40}});
  Mixed m = mix(a, b);
  EXPECT_EQ(changes(a, m.a2), "20:9->40 ");
  EXPECT_EQ(changes(b, m.b2), "");
}

TEST(TeamMix, LooksOnePlaceBackOnly) {
  // A[20] equals B[21], not B[19]: no raise at 20 (nor anywhere).
  Name a = with_list(1, {{20, 9}});
  Name b = with_list(2, {{21, 9}, {20, 40}});
  EXPECT_EQ(changes(a, mix(a, b).a2), "");
}

TEST(TeamMix, NeverLowersAValue) {
  Name a = with_list(1, {{20, 50}});
  Name b = with_list(2, {{19, 50}, {20, 3}});
  EXPECT_EQ(changes(a, mix(a, b).a2), "");
}

TEST(TeamMix, PositionsZeroToSixNeverChange) {
  // Every A[k] for k = 1..127 equals B[k - 1], and B is larger everywhere.
  Name a = with_list(5, {});
  Name b = with_list(5, {});
  for (int k = 0; k < engine::kListSize; ++k) b.list[k] = static_cast<std::uint8_t>(5 + (k % 2) * 10);
  for (int k = 1; k < engine::kListSize; ++k) a.list[k] = b.list[k - 1];
  Mixed m = mix(a, b);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(m.a2.list[k], a.list[k]) << "position " << k;
  // From 7 on, A' is the larger of the two at every position.
  for (int k = 7; k < engine::kListSize; ++k) {
    EXPECT_EQ(m.a2.list[k], std::max(a.list[k], b.list[k])) << "position " << k;
  }
}

TEST(TeamMix, PositionSevenIsTheFirstRaised) {
  Name a = with_list(1, {{6, 9}, {7, 9}});
  Name b = with_list(2, {{5, 9}, {6, 9}, {7, 40}});
  // A[6] == B[5] is ignored; A[7] == B[6] raises position 7.
  EXPECT_EQ(changes(a, mix(a, b).a2), "7:9->40 ");
}

TEST(TeamMix, RaisesDoNotChain) {
  // A'[40] becomes 20.  B[41] == 20 would match a raised A'[40], but B is
  // compared with the stored A, whose A[40] is 3: B' stays as it is.
  Name a = with_list(1, {{40, 3}, {41, 30}});
  Name b = with_list(2, {{39, 3}, {40, 20}, {41, 20}});
  Mixed m = mix(a, b);
  EXPECT_EQ(changes(a, m.a2), "40:3->20 ");
  EXPECT_EQ(changes(b, m.b2), "");

  // The other way round: B'[30] becomes 12; A[31] == 12 would match the raised
  // B'[30], but A is compared with the stored B, whose B[30] is 3.
  Name c = with_list(1, {{29, 3}, {30, 12}, {31, 12}});
  Name d = with_list(2, {{30, 3}, {31, 50}});
  Mixed n = mix(c, d);
  EXPECT_EQ(changes(c, n.a2), "");
  EXPECT_EQ(changes(d, n.b2), "30:3->12 ");
}

TEST(TeamMix, BothDirectionsFromTheStoredRecords) {
  // B[50] == A[49] raises B'[50] to A[50]; A[60] == B[59] raises A'[60].
  Name a = with_list(1, {{49, 8}, {50, 44}, {60, 8}});
  Name b = with_list(2, {{50, 8}, {59, 8}, {60, 33}});
  Mixed m = mix(a, b);
  EXPECT_EQ(changes(a, m.a2), "60:8->33 ");
  EXPECT_EQ(changes(b, m.b2), "50:8->44 ");
  // The mixing reads a and b only; mixing the same pair again gives the same.
  Mixed again = mix(a, b);
  EXPECT_EQ(std::memcmp(again.a2.list, m.a2.list, sizeof m.a2.list), 0);
}

TEST(TeamMix, IdenticalEntriesMixToTheirOwnLists) {
  Name a{};
  for (int k = 0; k < engine::kListSize; ++k) a.list[k] = static_cast<std::uint8_t>((k * 37) % 64);
  a.list[40] = a.list[39];  // a run of equal values: A[k] == B[k - 1]
  Mixed m = mix(a, a);
  EXPECT_EQ(changes(a, m.a2), "");
  EXPECT_EQ(changes(a, m.b2), "");
}

// ---- The pair preparation --------------------------------------------------

TEST(PreparePair, CopiesAreMixedAndKeepTheirOwnDoubledSlots) {
  PairList list;
  Name a = with_list(1, {{20, 9}}), b = with_list(2, {{19, 9}, {20, 40}});
  Name c = with_list(3, {}), d = with_list(4, {});
  list.add(a, "a", 255);
  list.add(b, "b", 3);
  list.add(c, "c", 0);
  list.add(d, "d", 14);

  Name A{}, B{}, A2{}, B2{};
  prepare_pair(list, 0, A, B, A2, B2);
  EXPECT_EQ(changes(a, A), "") << "the stored record is not mixed";
  EXPECT_EQ(changes(a, A2), "20:9->40 ");
  EXPECT_EQ(changes(b, B2), "");
  // 255 stays 255 although the copy's list was raised.
  EXPECT_EQ(A.last, 255);
  EXPECT_EQ(A2.last, 255);
  EXPECT_EQ(B.last, 3);
  EXPECT_EQ(B2.last, 3);

  // The next pair is mixed from its own records only.
  prepare_pair(list, 2, A, B, A2, B2);
  EXPECT_EQ(changes(c, A2), "");
  EXPECT_EQ(changes(d, B2), "");
  EXPECT_EQ(A2.last, 0);
  EXPECT_EQ(B2.last, 14);
  EXPECT_STREQ(A.text, "c");
  EXPECT_STREQ(B.text, "d");
}

}  // namespace
}  // namespace rating
