#include "engine/entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "testing/run_tool.h"

namespace engine {
namespace {

// Reads every entry of `content` and renders the outcome as one string:
// entries separated by "|", then "#end", "#too_long@<line>" or similar.
std::string read_all(const std::string& content, EntryReader::Separators seps) {
  testing_support::TempDir dir;
  dir.write("input.txt", content);
  platform::TextReader in;
  std::string err;
  EXPECT_TRUE(in.open((dir.path() + "/input.txt").c_str(), &err)) << err;
  EntryReader reader(in, seps, "input.txt");
  std::string out;
  char buf[kTextBuffer];
  for (;;) {
    ReadStatus st = reader.read(buf);
    if (st == ReadStatus::entry) {
      // The buffer holds the entry, its NUL and zeros to the end.
      std::size_t len = std::strlen(buf);
      for (std::size_t i = len; i < kTextBuffer; ++i) EXPECT_EQ(buf[i], 0) << content;
      out += std::string(buf, len) + "|";
      continue;
    }
    if (st == ReadStatus::end) return out + "#end";
    if (st == ReadStatus::too_long) return out + "#too_long@" + std::to_string(reader.line());
    return out + "#error";
  }
}

std::string lines(const std::string& content) { return read_all(content, EntryReader::Separators::lines); }
std::string tokens(const std::string& content) {
  return read_all(content, EntryReader::Separators::lines_and_plus);
}

TEST(EntryReader, Lines) {
  const std::string e100(100, 'x'), e101(101, 'y');
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"", "#end"},
      {"abc\n", "abc|#end"},
      {"abc", "abc|#end"},                      // a last line without line feed counts
      {"a\n\n\nb\n", "a|b|#end"},               // empty lines skipped
      {std::string(150, '\n') + "a\n", "a|#end"},  // any number of them
      {"a\r\nb\r\n", "a|b|#end"},               // CR LF reads as LF
      {"a\rb\n", "a\rb|#end"},                  // a lone CR stays
      {"a\r", "a\r|#end"},
      {"  \n\t\n", "  |\t|#end"},               // blanks are entries
      {"a+b\n", "a+b|#end"},                    // "+" is a byte here
      {"\xff\xfe\n", "\xff\xfe|#end"},          // 0xFF is an ordinary byte
      {e100 + "\n" + "z\n", e100 + "|z|#end"},  // 100 bytes is the longest entry
      {"a\n\nb\n" + e101 + "\nc\n", "a|b|#too_long@4"},
      {e101, "#too_long@1"},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.input), c.expected) << "input: " << c.input;
}

TEST(EntryReader, TokensSplitAtPlusToo) {
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"a+b\n", "a|b|#end"},
      {"a\nb\n", "a|b|#end"},
      {"++a+++\n\n+b", "a|b|#end"},
      {std::string(120, '+') + "a", "a|#end"},
      {"a+" + std::string(101, 'q') + "+b", "a|#too_long@1"},
      {"a\nb\n\nc+" + std::string(101, 'q'), "a|b|c|#too_long@4"},
      {"a\r\n+b\r\n", "a|b|#end"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.input), c.expected) << "input: " << c.input;
}

// A byte-order mark is dropped at the very start of the input only; a part of
// one there, or a whole one anywhere else, is data.
TEST(EntryReader, ByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string e100(100, 'x');
  struct Case {
    const char* what;
    EntryReader::Separators seps;
    std::string input, expected;
  } cases[] = {
      {"mark then entry", EntryReader::Separators::lines, bom + "张三@红队\n", "张三@红队|#end"},
      {"mark alone", EntryReader::Separators::lines, bom, "#end"},
      {"mark then line feed", EntryReader::Separators::lines, bom + "\r\nab\n", "ab|#end"},
      {"mark then 100 bytes", EntryReader::Separators::lines, bom + e100, e100 + "|#end"},
      {"mark then 101 bytes", EntryReader::Separators::lines, bom + e100 + "y", "#too_long@1"},
      {"mark on the second line", EntryReader::Separators::lines, "a\n" + bom + "b\n", "a|" + bom + "b|#end"},
      {"two marks", EntryReader::Separators::lines, bom + bom + "a", bom + "a|#end"},
      {"first byte alone", EntryReader::Separators::lines, "\xEF", "\xEF|#end"},
      {"first two bytes alone", EntryReader::Separators::lines, "\xEF\xBB", "\xEF\xBB|#end"},
      {"first two bytes, line feed", EntryReader::Separators::lines, "\xEF\xBB\nb", "\xEF\xBB|b|#end"},
      {"first byte, then other", EntryReader::Separators::lines, "\xEF" "abc\n", "\xEF" "abc|#end"},
      {"two bytes, then other", EntryReader::Separators::lines, "\xEF\xBB" "c\n", "\xEF\xBB" "c|#end"},
      {"line feed first", EntryReader::Separators::lines, "\n" + bom + "a", bom + "a|#end"},
      {"mark then plus", EntryReader::Separators::lines_and_plus, bom + "+a+b\n", "a|b|#end"},
      {"mark then pair", EntryReader::Separators::lines_and_plus, bom + "a+b\n", "a|b|#end"},
      {"first byte then plus", EntryReader::Separators::lines_and_plus, "\xEF+b", "\xEF|b|#end"},
      {"mark after plus", EntryReader::Separators::lines_and_plus, "a+" + bom + "b", "a|" + bom + "b|#end"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all(c.input, c.seps), c.expected) << c.what;
}

// The line of an entry counts from the start of the file, mark or not.
TEST(EntryReader, ByteOrderMarkKeepsLineNumbers) {
  EXPECT_EQ(lines("\xEF\xBB\xBF" "a\n" + std::string(101, 'q')), "a|#too_long@2");
}

TEST(EntryReader, TooLongMessageNamesFileLineAndLimit) {
  testing_support::TempDir dir;
  dir.write("input.txt", "ok\n" + std::string(200, 'x') + "\n");
  platform::TextReader in;
  std::string err;
  ASSERT_TRUE(in.open((dir.path() + "/input.txt").c_str(), &err));
  EntryReader reader(in, EntryReader::Separators::lines, "input.txt");
  char buf[kTextBuffer];
  ASSERT_EQ(reader.read(buf), ReadStatus::entry);
  ASSERT_EQ(reader.read(buf), ReadStatus::too_long);
  EXPECT_EQ(reader.describe(ReadStatus::too_long),
            "input.txt:2: entry longer than 100 bytes; it and the rest of the input were not processed");
}

struct Split {
  std::string name, team;
};

Split split(const std::string& entry) {
  char all[kTextBuffer] = {}, name[kTextBuffer], team[kTextBuffer];
  std::memcpy(all, entry.data(), entry.size());
  std::memset(name, 0x55, sizeof name);
  std::memset(team, 0x55, sizeof team);
  split_entry(all, name, team);
  return {name, team};
}

TEST(SplitEntry, AtTheLastAt) {
  struct Case {
    const char* entry;
    const char* name;
    const char* team;
  } cases[] = {
      {"abc", "abc", "abc"},          // no "@": both texts are the entry
      {"abc@def", "abc", "def"},
      {"a@b@c", "a@b", "c"},          // the name keeps the first "@"
      {"@team", "", "team"},
      {"name@", "name", ""},
      {"@", "", ""},
      {"张三@红队", "张三", "红队"},
  };
  for (const Case& c : cases) {
    Split s = split(c.entry);
    EXPECT_EQ(s.name, c.name) << c.entry;
    EXPECT_EQ(s.team, c.team) << c.entry;
  }
}

}  // namespace
}  // namespace engine
