// statsheet end to end: the real program in a fresh directory.
#include <gtest/gtest.h>

#include <string>

#include "testing/run_tool.h"

namespace {

using testing_support::Outcome;
using testing_support::RunResult;
using testing_support::TempDir;

const std::string kAbc =
    "abc HP 292 攻 55 防 76 速 72 敏 63 魔 68 抗 71 智 90 七围 495 八围 592.3 总技能 49 "
    "血祭 31  冰冻 6  吸血 6  狂暴 5  反击 1  \r\n";
const std::string kAbcDef =
    "abc@def HP 289 攻 55 防 87 速 88 敏 51 魔 50 抗 49 智 69 七围 449 八围 545.3 总技能 159 "
    "地裂 82  冰冻 27  雷击 18  蓄力 16  吞噬 8  治愈 6  铁壁 2  \r\n";
// bjmi has no skill: the skill total prints no digit.
const std::string kBjmi =
    "bjmi HP 264 攻 62 防 85 速 67 敏 65 魔 76 抗 95 智 69 七围 519 八围 607.0 总技能  \r\n";

// 潜行 (id 21, slot 0) and 聚气 (id 20, slot 12) share level 5: the lower id
// comes first, whatever the slots.
const std::string kE1060 =
    "e1060 HP 354 攻 62 防 66 速 60 敏 59 魔 81 抗 84 智 73 七围 485 八围 603.0 总技能 28 "
    "血祭 14  聚气 5  潜行 5  吞噬 4  \r\n";

Outcome run(const std::string& input) {
  return testing_support::run_on_input(STATSHEET_EXE, input, "statsheet.txt");
}

TEST(Statsheet, WorkedExamples) {
  Outcome r = run("abc\nabc@def\nbjmi\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.result, kAbc + kAbcDef + kBjmi);
  EXPECT_EQ(r.run.err, "");
}

TEST(Statsheet, InputShapes) {
  struct Case {
    const char* what;
    std::string input, sheet;
  } cases[] = {
      {"empty input", "", ""},
      {"last line without line feed", "abc\nbjmi", kAbc + kBjmi},
      {"CR LF line ends", "abc\r\nabc@def\r\n", kAbc + kAbcDef},
      {"empty lines between entries", "\n\nabc\n" + std::string(150, '\n') + "bjmi\n", kAbc + kBjmi},
      {"same entry twice", "bjmi\nabc\nbjmi\n", kBjmi + kAbc + kBjmi},
      {"equal levels by id, not by slot", "e1060\n", kE1060},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.input);
    EXPECT_EQ(r.run.status, 0) << c.what;
    EXPECT_EQ(r.result, c.sheet) << c.what;
  }
}

TEST(Statsheet, EntriesOfOneHundredBytesAndLonger) {
  const std::string e100(100, 'a');
  Outcome ok = run(e100 + "\nabc\n");
  EXPECT_EQ(ok.run.status, 0);
  EXPECT_EQ(ok.result.substr(0, 101), e100 + " ");
  EXPECT_EQ(ok.result.substr(ok.result.size() - kAbc.size()), kAbc);

  // A longer entry stops the run at its line: what came before is written,
  // nothing after it is, and the failure is reported.
  Outcome bad = run("abc\n\n" + std::string(101, 'a') + "\nbjmi\n");
  EXPECT_EQ(bad.run.status, 1);
  EXPECT_EQ(bad.result, kAbc);
  EXPECT_EQ(bad.run.err,
            "statsheet: input.txt:3: entry longer than 100 bytes; it and the rest of the input "
            "were not processed\n");
}

TEST(Statsheet, MissingInputLeavesTheResultAlone) {
  TempDir dir;
  dir.write("statsheet.txt", "earlier result\r\n");
  RunResult r = testing_support::run_in(dir, STATSHEET_EXE);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "statsheet: input.txt: No such file or directory\n");
  EXPECT_EQ(dir.read("statsheet.txt"), "earlier result\r\n");

  // A folder named input.txt opens but cannot be read: refused the same way.
  dir.write("input.txt/keep", "");
  r = testing_support::run_in(dir, STATSHEET_EXE);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "statsheet: input.txt: Is a directory\n");
  EXPECT_EQ(dir.read("statsheet.txt"), "earlier result\r\n");
}

TEST(Statsheet, ReadErrorBeforeTheFirstEntryLeavesTheEarlierResult) {
  TempDir dir;
  if (!testing_support::make_unreadable_input(dir)) GTEST_SKIP() << "no input whose read fails here";
  dir.write("statsheet.txt", "earlier result\r\n");
  RunResult r = testing_support::run_in(dir, STATSHEET_EXE);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "statsheet: input.txt: Input/output error; the rest of the input was not processed\n");
  EXPECT_EQ(dir.read("statsheet.txt"), "earlier result\r\n");
}

TEST(Statsheet, ClosedStandardOutputAndErrorKeepProgressOutOfTheResult) {
  // Past 1000 entries, so that a progress line is written.
  std::string input;
  for (int i = 0; i < 1500; ++i) input += "n" + std::to_string(i) + "\n";
  const Outcome open = run(input);
  ASSERT_EQ(open.run.err, "cnt=1000\n");
  TempDir dir;
  dir.write("input.txt", input);
  RunResult r = testing_support::run_with_output_closed(dir, STATSHEET_EXE);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("statsheet.txt"), open.result);
}

TEST(Statsheet, UnwritableResultIsReported) {
  TempDir dir;
  dir.write("input.txt", "abc\n");
  dir.write("statsheet.txt/keep", "");  // a folder where the result should go
  RunResult r = testing_support::run_in(dir, STATSHEET_EXE);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "statsheet: statsheet.txt: Is a directory\n");
}

TEST(Statsheet, ProgressEveryThousandTurns) {
  std::string input;
  for (int i = 0; i < 999; ++i) input += "n" + std::to_string(i) + "\n";
  // The 1000th turn begins, and reports, before the reader finds the end.
  Outcome r = run(input);
  EXPECT_EQ(r.run.err, "cnt=1000\n");
  Outcome fewer = run(input.substr(input.find('\n') + 1));
  EXPECT_EQ(fewer.run.err, "");
}

// The decimal of 八围 follows HP mod 3: .0, .3 or .7.
TEST(Statsheet, EightTotalDecimalFollowsHp) {
  std::string input;
  for (int i = 0; i < 300; ++i) input += "x" + std::to_string(i) + "\n";
  Outcome r = run(input);
  int seen[3] = {};
  std::size_t at = 0;
  while ((at = r.result.find(" HP ", at)) != std::string::npos) {
    int hp = std::stoi(r.result.substr(at + 4));
    std::size_t eight = r.result.find("八围 ", at);
    std::size_t dot = r.result.find('.', eight);
    char digit = r.result[dot + 1];
    EXPECT_EQ(digit, "037"[hp % 3]) << "HP " << hp;
    ++seen[hp % 3];
    at = dot;
  }
  EXPECT_GT(seen[0] * seen[1] * seen[2], 0);
}

// Editors on Windows start a file with a UTF-8 byte-order mark: it is
// skipped, so the first fighter is the one without it; further down it is
// part of the entry, as any byte is.
TEST(Statsheet, ByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  Outcome plain = run("张三@红队\n");
  ASSERT_EQ(plain.run.status, 0);
  ASSERT_EQ(plain.result.rfind("张三@红队 HP 240 ", 0), 0u) << plain.result;
  Outcome marked = run(bom + "张三@红队\n");
  EXPECT_EQ(marked.run.status, 0) << marked.run.err;
  EXPECT_EQ(marked.result, plain.result);
  EXPECT_EQ(marked.run.err, "");

  Outcome second = run("abc\n" + bom + "张三@红队\n");
  EXPECT_EQ(second.run.status, 0);
  EXPECT_EQ(second.result.rfind(kAbc + bom + "张三@红队 HP 249 ", 0), 0u) << second.result;
}

}  // namespace
