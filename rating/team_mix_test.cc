#include "rating/team_mix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text_stream.h"
#include "rating/cpy.h"
#include "testing/run_tool.h"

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

// ---- Stored entries and the pair preparation --------------------------------

Name decoded(const char* entry) {
  char all[engine::kTextBuffer] = {}, nm[engine::kTextBuffer], team[engine::kTextBuffer];
  std::strncpy(all, entry, engine::kEntryMax);
  engine::split_entry(all, nm, team);
  Name n{};
  engine::Decoder().decode(n, team, nm, nullptr);
  return n;
}

TEST(PairList, LoadGivesBackWhatCpyCopiesAndTheText) {
  Name n = decoded("abc@def");
  n.shadow_total = -158.666672f;
  n.shadow_power = 123.2f;
  PairList list;
  list.add(n, "abc@def", 15);
  list.add(decoded("bjmi"), "bjmi", 255);
  ASSERT_EQ(list.size(), 2u);

  Name got{};
  std::memset(&got, 0x5a, sizeof got);
  list.load(0, got);
  EXPECT_EQ(std::memcmp(got.list, n.list, sizeof n.list), 0);
  EXPECT_EQ(std::memcmp(got.skill_order, n.skill_order, sizeof n.skill_order), 0);
  EXPECT_EQ(got.shadow_total, n.shadow_total);
  EXPECT_EQ(got.shadow_power, n.shadow_power);
  EXPECT_EQ(got.last, 15);
  EXPECT_STREQ(got.text, "abc@def");
  EXPECT_EQ(got.levels[0], 0x5a) << "fields beyond the copy keep their content";
  EXPECT_EQ(static_cast<unsigned char>(got.team_text[0]), 0x5a);

  EXPECT_EQ(list.last(1), 255);
  EXPECT_STREQ(list.text(1), "bjmi");
  list.load(1, got);
  EXPECT_EQ(got.last, 255);
  EXPECT_STREQ(got.text, "bjmi");
  // Far less than a whole record per entry.
  EXPECT_LT(list.bytes_held(0), sizeof(Name) / 8);
}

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

// ---- The reading phase ------------------------------------------------------

struct Read {
  ReadOutcome outcome;
  std::vector<std::string> texts;
  std::string message;  // describe() of a status other than end
  PairList list;
};

// Runs the reading phase over `input`; every entry's doubled slot is its
// position in the input, so the test can see last_list too.
Read read_all(const std::string& input) {
  testing_support::TempDir dir;
  dir.write("input.txt", input);
  platform::TextReader in;
  std::string err;
  EXPECT_TRUE(in.open((dir.path() + "/input.txt").c_str(), &err)) << err;
  engine::EntryReader reader(in, engine::EntryReader::Separators::lines_and_plus, "input.txt");
  static engine::DecodeState state;  // large; one per test binary is enough
  Read r;
  int count = 0;
  r.outcome = read_entries(reader, state, r.list, [&](engine::DecodedEntry&) { return count++; });
  for (std::size_t i = 0; i < r.list.size(); ++i) {
    r.texts.push_back(r.list.text(i));
    EXPECT_EQ(r.list.last(i), static_cast<int>(i));
  }
  if (r.outcome.status != engine::ReadStatus::end) r.message = reader.describe(r.outcome.status);
  return r;
}

using Texts = std::vector<std::string>;

TEST(ReadEntries, SeparatorsAndEnds) {
  const std::string e100(100, 'x');
  struct Case {
    const char* what;
    std::string input;
    Texts texts;
    long last_line;
  };
  const Case cases[] = {
      {"plus on one line", "abc+abc@def\n", {"abc", "abc@def"}, 1},
      {"two lines", "abc\nabc@def\n", {"abc", "abc@def"}, 2},
      {"runs of separators", "\n+\n\nabc++\n+\nbjmi\n\n\n", {"abc", "bjmi"}, 6},
      {"last entry without line feed", "abc\nbjmi", {"abc", "bjmi"}, 2},
      {"CR LF line ends", "abc\r\nbjmi\r\n", {"abc", "bjmi"}, 2},
      {"a lone CR is part of the entry", "ab\rc\n", {"ab\rc"}, 1},
      {"entry of exactly 100 bytes", e100 + "\nabc\n", {e100, "abc"}, 2},
      {"only separators", std::string(150, '\n') + std::string(150, '+'), {}, 0},
      {"empty input", "", {}, 0},
  };
  for (const Case& c : cases) {
    Read r = read_all(c.input);
    EXPECT_EQ(r.outcome.status, engine::ReadStatus::end) << c.what;
    EXPECT_EQ(r.texts, c.texts) << c.what;
    EXPECT_EQ(r.outcome.last_line, c.last_line) << c.what;
  }
}

TEST(ReadEntries, PlusAndLineFeedGiveTheSameRecords) {
  Read joined = read_all("abc+abc@def\n");
  Read lines = read_all("abc\nabc@def\n");
  ASSERT_EQ(joined.list.size(), 2u);
  ASSERT_EQ(lines.list.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    Name x{}, y{};
    joined.list.load(i, x);
    lines.list.load(i, y);
    EXPECT_EQ(std::memcmp(x.list, y.list, sizeof x.list), 0) << i;
    EXPECT_EQ(std::memcmp(x.skill_order, y.skill_order, sizeof x.skill_order), 0) << i;
  }
}

TEST(ReadEntries, StoresTheRecordAsDecodedWithListUnsorted) {
  // abc's value list after the full decode begins with the values of the
  // scan, not with the sorted 2, 14, 21, ... that loading_name leaves.
  Read r = read_all("abc\n");
  ASSERT_EQ(r.list.size(), 1u);
  Name stored{};
  r.list.load(0, stored);
  Name fresh = decoded("abc");
  EXPECT_EQ(std::memcmp(stored.list, fresh.list, sizeof fresh.list), 0);
  EXPECT_EQ(std::memcmp(stored.skill_order, fresh.skill_order, sizeof fresh.skill_order), 0);
  const std::uint8_t order[16] = {12, 21, 30, 2, 22, 10, 33, 37, 38, 8, 6, 19, 5, 1, 4, 13};
  EXPECT_EQ(std::memcmp(stored.skill_order, order, sizeof order), 0);
}

TEST(ReadEntries, OverLongEntryEndsTheReadingAndKeepsWhatCameBefore) {
  Read r = read_all("abc\nbjmi+abc@def\n\n" + std::string(101, 'y') + "\nlater\n");
  EXPECT_EQ(r.outcome.status, engine::ReadStatus::too_long);
  EXPECT_EQ(r.texts, (Texts{"abc", "bjmi", "abc@def"}));
  EXPECT_EQ(r.outcome.last_line, 2);
  EXPECT_NE(r.message.find("input.txt:4:"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("100"), std::string::npos) << r.message;
}

// The entry without teammate is quoted with its bytes made visible.
TEST(UnpairedNotice, QuotesTheEntryWhole) {
  struct Case {
    std::string input;
    std::string notice;
  } cases[] = {
      {"abc\nbjmi\n", ""},
      {"abc\nbjmi\nx\"y\n", "input.txt:3: entry \"x\\\"y\" has no teammate; it was not paired"},
      {"abc\nbjmi\n\xef\xbb\xbf" "b\xff@队\n",
       "input.txt:3: entry \"\\xef\\xbb\\xbf" "b\\xff@队\" has no teammate; it was not paired"},
  };
  for (const Case& c : cases) {
    const Read r = read_all(c.input);
    EXPECT_EQ(unpaired_notice(r.list, r.outcome), c.notice) << c.input;
  }
}

}  // namespace
}  // namespace rating
