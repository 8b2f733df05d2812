/*
 * Compares complete results of quote_visible with literal expected texts, first over a table of
 * inputs without a limit, then with limits at, inside and before a character.
 */
#include "engine/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Every byte shows, and the closing quote ends what was read.
TEST(Quoted, MakesEveryByteVisible) {
  // `bytes` is a std::string so that a NUL can stand inside the input, given an explicit length.
  // Some literals are split because an escape takes in the digits after it: "\0" "2" joined would
  // be the single octal escape \02.
  struct Case {
    const char* what;
    std::string bytes;
    std::string want;
  } cases[] = {
      {"empty", "", "\"\""},
      {"printable ASCII", "abc 1.5+-@~", "\"abc 1.5+-@~\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"NUL", std::string("1\0" "2", 3), "\"1\\0" "2\""},
      {"only NULs", std::string(2, '\0'), "\"\\0\\0\""},
      {"tab, line feed, carriage return", "a\tb\nc\rd", "\"a\\tb\\nc\\rd\""},
      {"other control bytes", "\x01\x1b[0m\x7f", "\"\\x01\\x1b[0m\\x7f\""},
      {"byte 0xff", "1\xff", "\"1\\xff\""},
      {"byte-order mark", "\xef\xbb\xbf" "abc", "\"\\xef\\xbb\\xbf" "abc\""},
      {"byte-order mark inside", "a\xef\xbb\xbf" "b", "\"a\\xef\\xbb\\xbf" "b\""},
      {"Chinese", "张三@红队", "\"张三@红队\""},
      {"four-byte character", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"C1 control", "\xc2\x85", "\"\\xc2\\x85\""},
      {"right-to-left override", "a\xe2\x80\xae" "b", "\"a\\xe2\\x80\\xae" "b\""},
      {"GBK bytes", "\xBB\xF0\xC7\xF2", "\"\\xbb\\xf0\\xc7\\xf2\""},
      {"cut character", "\xe5\xbc", "\"\\xe5\\xbc\""},
      {"overlong slash", "\xc0\xaf", "\"\\xc0\\xaf\""},
      {"surrogate", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_visible(c.bytes), c.want) << c.what;
}

// A limit cuts between characters and "..." after the quote tells so.
TEST(Quoted, CutsBetweenCharacters) {
  // A limit equal to the length lets the loop reach the end, so no dots follow.
  EXPECT_EQ(quote_visible("abcdef", 6), "\"abcdef\"");
  EXPECT_EQ(quote_visible("abcdef", 4), "\"abcd\"...");
  // After "ab" the next step is 3, and 2 + 3 exceeds 4; with 5 it just fits.
  EXPECT_EQ(quote_visible("ab火", 4), "\"ab\"...");  // 火 is three bytes
  EXPECT_EQ(quote_visible("ab火", 5), "\"ab火\"");
  EXPECT_EQ(quote_visible(std::string("a\0\xff", 3), 2), "\"a\\0\"...");
  // Even the first character exceeds the limit, yet both quotes are written.
  EXPECT_EQ(quote_visible("abc", 0), "\"\"...");
}

}  // namespace
}  // namespace engine
