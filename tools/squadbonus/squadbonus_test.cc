// squadbonus end to end: the real program in a fresh working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/entry.h"
#include "engine/name.h"
#include "rating/cpy.h"
#include "rating/team_mix.h"
#include "testing/run_tool.h"
#include "tools/squadbonus/team_sheet.h"

namespace {

using testing_support::Outcome;
using testing_support::RunResult;
using testing_support::TempDir;

Outcome run(const std::string& input) {
  return testing_support::run_on_input(SQUADBONUS_EXE, input, "squadbonus.txt");
}

using testing_support::crlf;

// The worked fighters alone (their sheets over themselves).
const std::string kAbcSheet =
    "abc:\n"
    "七围 495 八围 592.33 嘲讽值 249 技能总和 49\n"
    "HP 292 攻 55 防 76 速 72 敏 63 魔 68 抗 71 智 90 \n"
    "反击 1\n"
    "血祭 31\n"
    "狂暴 5\n"
    "冰冻 6\n"
    "吸血 6\n";
const std::string kAbcDefSheet =
    "abc@def:\n"
    "七围 449 八围 545.33 嘲讽值 234 技能总和 159\n"
    "HP 289 攻 55 防 87 速 88 敏 51 魔 50 抗 49 智 69 \n"
    "冰冻 27\n"
    "雷击 18\n"
    "铁壁 2\n"
    "蓄力 16\n"
    "治愈 6\n"
    "吞噬 8\n"
    "地裂 82\n";
const std::string kBjmiSheet =
    "bjmi:\n"
    "七围 519 八围 607.00 嘲讽值 184 技能总和 0\n"
    "HP 264 攻 62 防 85 速 67 敏 65 魔 76 抗 95 智 69 \n";
const std::string kSeparator = "\n------------------------------------------\n";

// What one pair of two identical entries writes: nothing changes.
std::string same_pair(const std::string& sheet) {
  return "战队总加成：0.00\n" + sheet + "\n\n" + sheet + kSeparator;
}

// The expected result of one pair, built from the library pieces directly:
// decode both entries, mix copies of the unsorted records, sheets.  With
// `search_again` the mixed copies search their doubled slot afresh instead of
// keeping the one of their entry alone, and with `sort_first` the records'
// first ten values are sorted before they are copied and mixed (neither of
// which the program must do).
std::string expected_pair(const char* first, const char* second, bool search_again = false,
                          bool sort_first = false) {
  static engine::Name a, b, a2, b2;
  engine::Name* rec[2] = {&a, &b};
  const char* texts[2] = {first, second};
  for (int k = 0; k < 2; ++k) {
    char all[engine::kTextBuffer] = {}, nm[engine::kTextBuffer], team[engine::kTextBuffer];
    std::strcpy(all, texts[k]);
    engine::split_entry(all, nm, team);
    *rec[k] = engine::Name{};
    engine::Decoder().decode(*rec[k], team, nm, nullptr);
    std::strcpy(rec[k]->text, texts[k]);
    engine::Name alone = *rec[k];
    alone.last = 254;
    squadbonus::calc_stats(alone);
    rec[k]->last = alone.last;
  }
  if (sort_first) {
    std::sort(a.list, a.list + 10);
    std::sort(b.list, b.list + 10);
  }
  a2 = a;
  b2 = b;
  rating::team_mix(a, b, a2, b2);
  if (search_again) a2.last = b2.last = 254;
  for (engine::Name* n : {&a, &b, &a2, &b2}) squadbonus::calc_stats(*n);
  double t = a2.sum8;
  t += a2.skill_sum;
  t -= a.sum8;
  t -= a.skill_sum;
  t -= b.sum8;
  t -= b.skill_sum;
  t += b2.sum8;
  t += b2.skill_sum;

  TempDir dir;
  const std::string path = dir.path() + "/pair.txt";
  platform::TextWriter out;
  std::string err;
  EXPECT_TRUE(out.open(path.c_str(), &err)) << err;
  out.write("战队总加成：");
  out.put_fixed(t, 2);
  out.put('\n');
  squadbonus::output(a2, a, out);
  out.write("\n\n");
  squadbonus::output(b2, b, out);
  out.write(kSeparator);
  EXPECT_TRUE(out.close(&err)) << err;
  return testing_support::slurp(path).value_or("<none>");
}

TEST(Squadbonus, WorkedFightersPairedWithThemselves) {
  for (const std::string& sheet : {kAbcSheet, kAbcDefSheet, kBjmiSheet}) {
    const std::string entry = sheet.substr(0, sheet.find(':'));
    Outcome r = run(entry + "\n" + entry + "\n");
    EXPECT_EQ(r.run.status, 0) << entry;
    EXPECT_EQ(r.run.err, "i=0\n") << entry;
    EXPECT_EQ(r.result, crlf(same_pair(sheet))) << entry;
  }
}

TEST(Squadbonus, PlusOnOneLineIsLikeTwoLines) {
  Outcome lines = run("abc\nabc@def\n");
  Outcome plus = run("abc+abc@def\n");
  Outcome runs = run("\n\nabc\n\n+\n+abc@def");
  EXPECT_EQ(plus.result, lines.result);
  EXPECT_EQ(runs.result, lines.result);
  EXPECT_EQ(lines.result, expected_pair("abc", "abc@def"));
}

TEST(Squadbonus, MixingThatChangesMuch) {
  // Entries of one team share most of their key schedule; these two lift
  // many of each other's values.
  const char* first = "mix07@crew";
  const char* second = "mix12@crew";
  Outcome r = run(std::string(first) + "\n" + second + "\n");
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.result, expected_pair(first, second));
  EXPECT_NE(r.result.find("(+"), std::string::npos) << r.result;
}

TEST(Squadbonus, UnchangedPairTotalFollowsTheLeftToRightOrder) {
  // Identical teammates change nothing, so every gain is 0; the eight-step
  // sum still leaves a tiny negative remainder for some fighters.  Adding the
  // gains fighter by fighter would print 0.00 for all of them.
  struct Case {
    const char* entry;
    const char* total;
  };
  const Case cases[] = {{"1@t", "0.00"}, {"2@t", "0.00"}, {"90@t", "-0.00"}};
  for (const Case& c : cases) {
    Outcome r = run(std::string(c.entry) + "+" + c.entry + "\n");
    EXPECT_EQ(r.run.status, 0) << c.entry;
    EXPECT_EQ(r.result.substr(0, r.result.find('\r')), std::string("战队总加成：") + c.total) << c.entry;
    EXPECT_EQ(r.result, expected_pair(c.entry, c.entry)) << c.entry;
  }
}

TEST(Squadbonus, MixedCopyKeepsTheDoubledSlotOfItsEntryAlone) {
  // Mixed with 2@t, 1326@t gains a levelled low-id skill that a fresh search
  // would double; its copy doubles the slot of the entry alone.
  Outcome r = run("1326@t\n2@t\n");
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.result, expected_pair("1326@t", "2@t"));
  EXPECT_NE(r.result, expected_pair("1326@t", "2@t", /*search_again=*/true));
}

TEST(Squadbonus, MixesTheListsAsDecodedBeforeAnyIsSorted) {
  // In these pairs, mixing lists whose first ten values were sorted would
  // give a different HP or 攻.
  for (const char* pair : {"11@t+12@t", "58@t+59@t"}) {
    const std::string first(pair, std::strchr(pair, '+')), second(std::strchr(pair, '+') + 1);
    Outcome r = run(std::string(pair) + "\n");
    EXPECT_EQ(r.run.status, 0) << pair;
    EXPECT_EQ(r.result, expected_pair(first.c_str(), second.c_str())) << pair;
    EXPECT_NE(r.result, expected_pair(first.c_str(), second.c_str(), false, /*sort_first=*/true)) << pair;
  }
}

TEST(Squadbonus, PairsAreConsecutiveEntries) {
  Outcome r = run("abc\nabc@def\nbjmi\nabc\n");
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.err, "i=0\n");
  EXPECT_EQ(r.result, expected_pair("abc", "abc@def") + expected_pair("bjmi", "abc"));
}

TEST(Squadbonus, OddCountLeavesTheLastEntryUnpairedAndSaysSo) {
  Outcome r = run("abc\nabc\n\nbjmi\n");
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.result, crlf(same_pair(kAbcSheet)));
  EXPECT_EQ(r.run.err, "i=0\nsquadbonus: input.txt:4: entry \"bjmi\" has no teammate; it was not paired\n");

  Outcome one = run("bjmi");
  EXPECT_EQ(one.run.status, 0);
  EXPECT_EQ(one.result, "");
  EXPECT_NE(one.run.err.find("input.txt:1: entry \"bjmi\" has no teammate"), std::string::npos) << one.run.err;
}

TEST(Squadbonus, EmptyInputGivesAnEmptyFile) {
  Outcome r = run("");
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.err, "");
  EXPECT_EQ(r.result, "");
  EXPECT_EQ(run("\n\n+\n").result, "");
}

TEST(Squadbonus, OverLongEntryStopsTheReadingAfterWritingThePairsBeforeIt) {
  Outcome r = run("abc\nabc\n" + std::string(101, 'x') + "\nbjmi\nbjmi\n");
  EXPECT_EQ(r.run.status, 1);
  EXPECT_EQ(r.result, crlf(same_pair(kAbcSheet)));
  EXPECT_NE(r.run.err.find("squadbonus: input.txt:3: entry longer than 100 bytes"), std::string::npos) << r.run.err;
  // An entry of exactly 100 bytes is an ordinary entry.
  const std::string e100(100, 'x');
  Outcome ok = run(e100 + "\n" + e100 + "\n");
  EXPECT_EQ(ok.run.status, 0);
  EXPECT_EQ(ok.result, expected_pair(e100.c_str(), e100.c_str()));
}

TEST(Squadbonus, MissingInputLeavesTheResultFileAlone) {
  TempDir dir;
  dir.write("squadbonus.txt", "earlier result");
  RunResult r = testing_support::run_in(dir, SQUADBONUS_EXE);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("squadbonus: input.txt: "), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("squadbonus.txt").value_or("<none>"), "earlier result");
}

TEST(Squadbonus, ProgressEveryHundredPairs) {
  std::string input;
  for (int i = 0; i < 802; ++i) input += "bjmi\n";
  Outcome r = run(input);
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.err, "i=0\ni=100\ni=200\ni=300\ni=400\n");
}

// A byte-order mark at the start of "input.txt" is skipped; the same bytes
// later are part of an entry.
TEST(Squadbonus, ByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string input, result;  // with CR LF line ends
  } cases[] = {
      {"mark then lines", bom + "abc\nabc\n", crlf(same_pair(kAbcSheet))},
      {"mark then plus", bom + "+abc+abc\n", crlf(same_pair(kAbcSheet))},
      {"mark then pair", bom + "abc@def+bjmi\n", expected_pair("abc@def", "bjmi")},
      {"mark on the second entry", "abc+" + bom + "bjmi\n", expected_pair("abc", (bom + "bjmi").c_str())},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.input);
    EXPECT_EQ(r.run.status, 0) << c.what << ": " << r.run.err;
    EXPECT_EQ(r.result, c.result) << c.what;
  }
}

}  // namespace
