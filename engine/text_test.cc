#include "engine/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/text_limits.h"

namespace engine {
namespace {

const std::string kFireUtf8 = "火球";
const std::string kFireGbk = "\xBB\xF0\xC7\xF2";  // the same two characters in GBK

TEST(Dvt, AsciiUnchangedAndChineseToGbk) {
  EXPECT_EQ(dvt("plain ascii 123"), "plain ascii 123");
  EXPECT_EQ(dvt(kFireUtf8.c_str()), kFireGbk);
  EXPECT_EQ(dvt(""), "");
}

TEST(Dvt, RoundTripsTextThatGbkHolds) {
  for (const char* s : {"张三@红队", "攻防速敏魔抗智", "mixed 名字 text"}) {
    std::string gbk = dvt(s);
    char src[kTextBuffer] = {}, dst[kTextBuffer];
    std::memcpy(src, gbk.data(), gbk.size());
    cvt_name(src, dst);
    EXPECT_STREQ(dst, s);
  }
}

TEST(CvtName, WritesTextNulAndOneMoreZero) {
  char src[kTextBuffer] = {};
  std::memcpy(src, kFireGbk.data(), kFireGbk.size());
  char dst[kTextBuffer];
  std::memset(dst, 'z', sizeof dst);
  cvt_name(src, dst);
  EXPECT_EQ(std::string(dst, 6), kFireUtf8);
  EXPECT_EQ(dst[6], 0);
  EXPECT_EQ(dst[7], 0);
  EXPECT_EQ(dst[8], 'z');  // the rest keeps its content
}

TEST(CvtName, EmptyTextTouchesTwoBytes) {
  char src[kTextBuffer] = {};
  char dst[kTextBuffer];
  std::memset(dst, 'z', sizeof dst);
  cvt_name(src, dst);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(dst[1], 0);
  EXPECT_EQ(dst[2], 'z');
}

TEST(CvtName, TooLongResultIsCutAtACharacterBoundary) {
  // 127 two-byte GBK characters become 381 bytes of UTF-8: more than fits.
  char src[kTextBuffer] = {};
  for (int i = 0; i < 127; ++i) std::memcpy(src + 2 * i, kFireGbk.data(), 2);
  char dst[kTextBuffer + 16];
  std::memset(dst, 'z', sizeof dst);
  cvt_name(src, dst);
  std::size_t len = std::strlen(dst);
  EXPECT_EQ(len, 255u);  // 85 whole characters of 3 bytes
  for (std::size_t i = 0; i < len; i += 3) EXPECT_EQ(std::string(dst + i, 3), "火") << i;
  EXPECT_EQ(dst[kTextBuffer], 'z');  // nothing written past the buffer
}

TEST(CvtName, CutFallingInsideACharacterStepsBackToItsStart) {
  // One ASCII byte and 127 two-byte characters: 1 + 381 bytes of UTF-8.  The
  // 255-byte room ends two bytes into the 85th character, which is dropped.
  char src[kTextBuffer] = {};
  src[0] = 'a';
  for (int i = 0; i < 127; ++i) std::memcpy(src + 1 + 2 * i, kFireGbk.data(), 2);
  char dst[kTextBuffer + 16];
  std::memset(dst, 'z', sizeof dst);
  cvt_name(src, dst);
  const std::size_t len = std::strlen(dst);
  EXPECT_EQ(len, 1u + 84 * 3);
  EXPECT_EQ(dst[0], 'a');
  for (std::size_t i = 1; i < len; i += 3) EXPECT_EQ(std::string(dst + i, 3), "火") << i;
  EXPECT_EQ(dst[len + 1], 0);  // the NUL and one more zero
  EXPECT_EQ(dst[kTextBuffer], 'z');
}

}  // namespace
}  // namespace engine
