// squadbonus end to end: the real program in a fresh working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/entry.h"
#include "engine/name.h"
#include "rating/team_mix.h"
#include "testing/pinned.h"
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

// The pairs of the pinned result, and why each is there.  Some pairs are
// written on one line with "+", the others on two lines.
const std::string kPinnedInput = std::string(
    "abc+abc@def\n"              // worked entries without and with a team; slots 14 and 15 doubled
    "bjmi\nabc\n"                 // a fighter without skills beside one with skills
    "mix07@crew\nmix12@crew\n"    // teammates that lift many of each other's values
    "1326@t+2@t\n"               // the mixed copy keeps the doubled slot of its entry alone
    "11@t+12@t\n"                // mixing the lists as decoded, not sorted, matters
    "58@t+59@t\n"                // the same, on other values
    "90@t+90@t\n"                // nothing changes, yet the total prints as -0.00
    "g46\ng5607\n") +             // 幻术 and 隐匿 (squadbonus decodes no shadow)
    std::string(100, 'x') + "\n" + std::string(100, 'x') + "\n";  // entries of the longest length

std::string pinned(const std::string& name) { return testing_support::pinned_path(__FILE__, name); }

// The records of a pair as the program builds them: each entry decoded with
// the doubled slot of its entry alone, then copies mixed by team_mix, with
// calc_stats run on all four.  With `search_again` the mixed copies search
// their doubled slot afresh, and with `sort_first` the first ten values are
// sorted before they are copied and mixed.  Neither is what the program does:
// PinnedPairsTellTheFaultsApart uses this to show that the pinned pairs tell
// those faults apart.
struct MixedPair {
  engine::Name a, b, a2, b2;
};
MixedPair mixed(const char* first, const char* second, bool search_again, bool sort_first) {
  MixedPair m{};
  engine::Decoder decoder;
  engine::Name* rec[2] = {&m.a, &m.b};
  const char* texts[2] = {first, second};
  for (int k = 0; k < 2; ++k) {
    char all[engine::kTextBuffer] = {}, nm[engine::kTextBuffer], team[engine::kTextBuffer];
    std::strcpy(all, texts[k]);
    engine::split_entry(all, nm, team);
    decoder.decode(*rec[k], team, nm, nullptr);
    engine::Name alone = *rec[k];
    alone.last = 254;
    squadbonus::calc_stats(alone);
    rec[k]->last = alone.last;
    if (sort_first) std::sort(rec[k]->list, rec[k]->list + 10);
  }
  m.a2 = m.a;
  m.b2 = m.b;
  rating::team_mix(m.a, m.b, m.a2, m.b2);
  if (search_again) m.a2.last = m.b2.last = 254;
  for (engine::Name* n : {&m.a, &m.b, &m.a2, &m.b2}) squadbonus::calc_stats(*n);
  return m;
}

// The pinned result, compared byte for byte with testdata/squadbonus.txt.
// The file was made by this very test from the program as it stood when it
// was checked in; before it was pinned, the sheets of the worked entries were
// checked against the worked sheets below, and each team total against the
// gains its sheets show (1326@t+2@t: 9.00 of 八围 and 2 of 技能总和 make
// 11.00; 58@t+59@t: 8 HP are 2.67 of 八围, with 2 of 技能总和 4.67).  To
// regenerate it on purpose (after a deliberate change of a result), run this
// test with NB_UPDATE_PINS=1 and review the difference.
TEST(Squadbonus, PinnedResult) {
  Outcome r = run(kPinnedInput);
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.err, "i=0\n");
  testing_support::expect_pinned(pinned("squadbonus.txt"), r.result);
}

// The pinned pairs that tell the faults apart do so: a fresh search for the
// doubled slot would move 1326@t's doubled slot once 2@t is mixed in, and
// sorting the first ten values before mixing changes 八围 (HP or an attribute)
// of 11@t+12@t and of 58@t+59@t.
TEST(Squadbonus, PinnedPairsTellTheFaultsApart) {
  const MixedPair kept = mixed("1326@t", "2@t", false, false), fresh = mixed("1326@t", "2@t", true, false);
  EXPECT_NE(kept.a2.last, fresh.a2.last);
  EXPECT_NE(kept.a2.skill_sum, fresh.a2.skill_sum);
  for (auto [first, second] : {std::pair{"11@t", "12@t"}, std::pair{"58@t", "59@t"}}) {
    const MixedPair plain = mixed(first, second, false, false), sorted = mixed(first, second, false, true);
    EXPECT_TRUE(plain.a2.sum8 != sorted.a2.sum8 || plain.b2.sum8 != sorted.b2.sum8) << first << "+" << second;
  }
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
  // The pair is the first of the pinned result.
  EXPECT_EQ(lines.result, testing_support::slurp(pinned("squadbonus.txt")).value_or("").substr(0, lines.result.size()));
  EXPECT_TRUE(lines.result.ends_with(crlf(kSeparator))) << lines.result;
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
  }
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
  // An entry of exactly 100 bytes is an ordinary entry (its sheet is pinned
  // in PinnedResult).
  const std::string e100(100, 'x');
  Outcome ok = run(e100 + "\n" + e100 + "\n");
  EXPECT_EQ(ok.run.status, 0);
  EXPECT_EQ(ok.result.substr(0, ok.result.find('\r')), "战队总加成：0.00");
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
      {"mark then pair", bom + "abc@def+bjmi\n", run("abc@def+bjmi\n").result},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.input);
    EXPECT_EQ(r.run.status, 0) << c.what << ": " << r.run.err;
    EXPECT_EQ(r.result, c.result) << c.what;
  }
  // Later, the mark is part of the entry: it changes the fighter.
  const Outcome later = run("abc+" + bom + "bjmi\n");
  EXPECT_EQ(later.run.status, 0) << later.run.err;
  EXPECT_EQ(later.result, run("abc\n" + bom + "bjmi\n").result);
  EXPECT_NE(later.result, run("abc+bjmi\n").result);
}

}  // namespace
