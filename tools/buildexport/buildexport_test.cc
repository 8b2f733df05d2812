// buildexport end to end: the real program in a fresh directory.
#include <gtest/gtest.h>

#include <string>

#include "testing/run_tool.h"

namespace {

using testing_support::Outcome;
using testing_support::RunResult;
using testing_support::TempDir;

// Skills in slot order, whatever their levels.
const std::string kAbc =
    "abc+diy[55,76,72,63,68,71,90,292]{\"SklCounter\": 1,\"SklSummon\": 31,\"SklBerserk\": 5,"
    "\"SklIce\": 6,\"SklAbsorb\": 6}\r\n";
// The doubled slot (15) comes last although its level is the highest.
const std::string kAbcDef =
    "abc@def+diy[55,87,88,51,50,49,69,289]{\"SklIce\": 27,\"SklThunder\": 18,\"SklIron\": 2,"
    "\"SklCharge\": 16,\"SklHeal\": 6,\"SklMerge\": 8,\"SklQuake\": 82}\r\n";
const std::string kBjmi = "bjmi+diy[62,85,67,65,76,95,69,264]{}\r\n";

Outcome run(const std::string& input) {
  return testing_support::run_on_input(BUILDEXPORT_EXE, input, "buildexport.txt");
}

TEST(Buildexport, WorkedExamples) {
  Outcome r = run("abc\nabc@def\nbjmi\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.result, kAbc + kAbcDef + kBjmi);
}

// The fighter whose sheet lists 聚气 before 潜行 (equal levels, by id): here
// they come in slot order, 潜行 in slot 0 first.
TEST(Buildexport, SlotOrderNotSheetOrder) {
  Outcome r = run("e1060\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.result,
            "e1060+diy[62,66,60,59,81,84,73,354]{\"SklAssassinate\": 5,\"SklAccumulate\": 5,"
            "\"SklSummon\": 14,\"SklMerge\": 4}\r\n");
}

// Finds fighters with exactly one skill and with skill id 8 among a sample,
// and checks the shape of their lines.
TEST(Buildexport, OneSkillAndLowerCaseHalf) {
  std::string input;
  for (int i = 0; i < 3000; ++i) input += "s" + std::to_string(i) + "\n";
  Outcome r = run(input);
  ASSERT_EQ(r.run.status, 0);
  bool one_skill = false, half = false;
  std::size_t start = 0;
  while (start < r.result.size()) {
    std::size_t end = r.result.find("\r\n", start);
    std::string line = r.result.substr(start, end - start);
    start = end + 2;
    std::string skills = line.substr(line.find("]{") + 1);
    ASSERT_EQ(skills.back(), '}') << line;
    if (skills != "{}" && skills.find(',') == std::string::npos) {
      one_skill = true;
      EXPECT_EQ(skills.find(": "), skills.find("\":") + 1) << line;
    }
    if (skills.find("\"sklHalf\": ") != std::string::npos) half = true;
    EXPECT_EQ(line.find("SklHalf"), std::string::npos) << line;
    EXPECT_EQ(line.find(", "), std::string::npos) << line;  // no blank after a comma
  }
  EXPECT_TRUE(one_skill);
  EXPECT_TRUE(half);
  EXPECT_EQ(r.run.err, "cnt=1000\ncnt=2000\ncnt=3000\n");
}

TEST(Buildexport, FailuresKeepEarlierResults) {
  Outcome bad = run("bjmi\n" + std::string(300, 'z') + "\nabc\n");
  EXPECT_EQ(bad.run.status, 1);
  EXPECT_EQ(bad.result, kBjmi);
  EXPECT_NE(bad.run.err.find("input.txt:2: entry longer than 100 bytes"), std::string::npos);

  TempDir dir;
  dir.write("buildexport.txt", "kept");
  RunResult missing = testing_support::run_in(dir, BUILDEXPORT_EXE);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "buildexport: input.txt: No such file or directory\n");
  EXPECT_EQ(dir.read("buildexport.txt"), "kept");
}

}  // namespace
