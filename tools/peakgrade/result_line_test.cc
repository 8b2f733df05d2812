// The result line of a searched entry, and a consumer's whole-line write.
#include "tools/peakgrade/result_line.h"

#include <memory>
#include <mutex>
#include <string>

#include "tools/peakgrade/e2e.h"

namespace {

using namespace peakgrade_test;

TEST(ResultLine, Format) {
  struct Case {
    double xp, best;
    std::string text, line;
  } cases[] = {
      {-0.4, 0.0, "abc", "-0 0 abc\n"},                  // the sign of a small negative rating stays
      {1234.5, 1235.5, "abc@def", "1234 1236 abc@def\n"},  // halves to even, as the formatted print does
      {-5123.7, 0.0, "a+b@c@d", "-5124 0 a+b@c@d\n"},
      {7.0, 9.49, std::string(100, 'z'), "7 9 " + std::string(100, 'z') + "\n"},
  };
  for (const Case& c : cases) {
    char buf[peakgrade::kResultLineRoom];
    const int n = peakgrade::format_result_line(c.xp, c.best, c.text.c_str(), buf);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.line) << c.text;
  }
}

TEST(ResultLine, EntryRaterHandsOverWholeLinesInTextModeAndCreatesTheFileAtTheFirstLine) {
  const std::unique_ptr<Stored> stored = stored_entries("abc\nabc@def\n", 1);
  TempDir dir;
  dir.write("out.txt", "earlier\r\n");
  const std::string path = dir.path() + "/out.txt";
  program::ResultFile out(path.c_str());
  std::mutex lock;
  bool failed = false;
  {
    peakgrade::EntryRater rater(stored->in, out, lock, failed);
    rater(1);
    rater(0);
    EXPECT_EQ(dir.read("out.txt"), "earlier\r\n") << "nothing handed over yet, so the file is as it was";
    std::lock_guard<std::mutex> held(lock);
    rater.hand_over();
  }
  std::string err;
  ASSERT_TRUE(out.close(false, &err)) << err;
  EXPECT_FALSE(failed);
  const std::vector<std::string> lines = single_threaded("abc\nabc@def\n", 1);
  EXPECT_EQ(dir.read("out.txt"), lines[1] + lines[0]);
}

TEST(ResultLine, EntryRaterKeepsEveryLineOfAnyNumberOfEntries) {
  // Entries of 100 bytes, more of their lines than the buffer holds: it is
  // handed over when full, and what is left when the rater ends, in entry
  // order.
  std::string input;
  for (int i = 0; i < 1'200; ++i) {
    input += std::string(96, static_cast<char>('a' + i % 26)) + std::to_string(1000 + i) + "\n";
  }
  const std::unique_ptr<Stored> stored = stored_entries(input, 1);
  TempDir dir;
  const std::string path = dir.path() + "/out.txt";
  program::ResultFile out(path.c_str());
  std::mutex lock;
  bool failed = false;
  {
    peakgrade::EntryRater rater(stored->in, out, lock, failed);
    for (std::int32_t o = 0; o < stored->in.size(); ++o) rater(o);
  }
  std::string err;
  ASSERT_TRUE(out.close(false, &err)) << err;
  std::string want;
  for (const std::string& line : single_threaded(input, 1)) want += line;
  EXPECT_EQ(dir.read("out.txt"), want);
}

}  // namespace
