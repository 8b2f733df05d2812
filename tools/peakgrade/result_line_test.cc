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

TEST(ResultLine, EntryRaterWritesTheWholeLineInTextModeAndCreatesTheFileAtTheFirstLine) {
  const std::unique_ptr<Stored> stored = stored_entries("abc\nabc@def\n", 1);
  TempDir dir;
  dir.write("out.txt", "earlier\r\n");
  const std::string path = dir.path() + "/out.txt";
  program::ResultFile out(path.c_str());
  std::mutex lock;
  peakgrade::EntryRater rater(stored->in, out, lock);
  EXPECT_EQ(dir.read("out.txt"), "earlier\r\n") << "no line yet, so the file is as it was";
  rater(1);
  rater(0);
  std::string err;
  ASSERT_TRUE(out.close(false, &err)) << err;
  const std::vector<std::string> lines = single_threaded("abc\nabc@def\n", 1);
  EXPECT_EQ(dir.read("out.txt"), lines[1] + lines[0]);
}

}  // namespace
