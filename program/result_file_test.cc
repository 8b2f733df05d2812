/*
 * Checks on real temporary directories when a ResultFile touches its path: an existing file has to
 * survive until writer() or a creating close, and a failed open has to surface at close().
 */
#include "program/result_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/run_tool.h"

namespace program {
namespace {

using testing_support::TempDir;

TEST(ResultFile, AnEarlierFileChangesOnlyAtTheFirstWriteOrACreatingClose) {
  struct Case {
    const char* what;
    bool write;   // whether writer() is called and a line written
    bool create;  // the close's `create`
    std::string after;
  } cases[] = {
      {"nothing written, not created", false, false, "earlier\r\n"},
      {"nothing written, created", false, true, ""},
      {"written, not created", true, false, "new\r\n"},
      {"written, created", true, true, "new\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("out.txt", "earlier\r\n");
    const std::string path = dir.path() + "/out.txt";
    ResultFile f(path.c_str());
    // Constructing the object must not empty the file yet.
    EXPECT_EQ(dir.read("out.txt"), "earlier\r\n") << c.what;
    if (c.write) {
      platform::TextWriter* out = f.writer();
      ASSERT_NE(out, nullptr) << c.what;
      EXPECT_EQ(f.writer(), out) << c.what << ": one writer for the whole run";
      // The line feed written here is expected back as CR LF, as the table's "new\r\n" shows.
      out->write("new\n");
    }
    std::string err;
    EXPECT_TRUE(f.close(c.create, &err)) << c.what << ": " << err;
    EXPECT_EQ(dir.read("out.txt"), c.after) << c.what;
  }
}

TEST(ResultFile, FileThatCannotBeCreatedIsReportedAtClose) {
  TempDir dir;
  const std::string path = dir.path() + "/missing/out.txt";
  // Two ways to the same failure: with false, writer() makes the attempt and close() reports it
  // afterwards; with true, close() makes the attempt itself.
  for (bool create : {false, true}) {
    ResultFile f(path.c_str());
    std::string err;
    if (!create) {
      EXPECT_EQ(f.writer(), nullptr);
    }
    EXPECT_FALSE(f.close(create, &err));
    EXPECT_NE(err.find(path + ": "), std::string::npos) << err;
  }
  // The same impossible path, but neither writer() nor a creating close asks for the file, so no
  // open is tried and close() succeeds.
  ResultFile untouched(path.c_str());
  std::string err;
  EXPECT_TRUE(untouched.close(false, &err)) << "never opened, nothing to report";
}

}  // namespace
}  // namespace program
