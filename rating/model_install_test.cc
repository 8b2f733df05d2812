// An install put under a prefix chosen only at install time: its raters find
// the tables in the prefix's data folder from any working directory, and
// without them name that folder, never the source tree of this build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "rating/model.h"
#include "testing/fixture_models.h"
#include "testing/run_tool.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr const char* kInput = "abc\n张三@红队\n";

std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string log = prefix_.path() + "/install.log";
    const std::string command = shell_quoted(CMAKE_EXE) + " --install " + shell_quoted(NB_BUILD_DIR) +
                                " --prefix " + shell_quoted(prefix_.path() + "/p") + " >" + shell_quoted(log) +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::slurp(log).value_or("");
    // The programs see their own path with every link resolved.
    root_ = std::filesystem::canonical(prefix_.path() + "/p").string();
    // The install copies any tables the source tree holds; the test brings
    // its own.
    for (const auto& f : std::filesystem::directory_iterator(root_ + "/share/namebattle/models")) {
      if (f.path().extension() == ".txt") std::filesystem::remove(f.path());
    }
  }

  // solograde of the install, run in a fresh folder unrelated to it.
  RunResult run_installed(const std::string& answer) {
    TempDir elsewhere;
    elsewhere.write("input.txt", kInput);
    RunResult r = testing_support::run_in(elsewhere, root_ + "/bin/solograde", answer);
    gr_ = elsewhere.read("GR.txt");
    return r;
  }

  TempDir prefix_;
  std::string root_;
  std::optional<std::string> gr_;
};

TEST_F(Install, FindsTheTablesBesideItsBinFolder) {
  const std::string data = root_ + "/share/namebattle/models";
  EXPECT_EQ(testing_support::slurp(data + "/README.md"),
            testing_support::slurp(std::string(NB_SOURCE_DIR) + "/models/README.md"));

  RunResult r = run_installed("1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "solograde: model_fp.txt not found; tried models/model_fp.txt, " + data +
                       "/model_fp.txt. The fitted rating tables are not shipped with the programs: put the nine "
                       "model_<tag>.txt files in one of those folders (" +
                       data + "/README.md says what they are and where they go)\n");
  EXPECT_THAT(r.err, Not(HasSubstr(NB_SOURCE_DIR)));
  EXPECT_FALSE(gr_.has_value());

  // The same tables in the data folder give what the build tree's program
  // gives with them in its working directory.
  testing_support::write_fixture_models(root_ + "/share/namebattle");
  r = run_installed("1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(gr_.has_value());
  TempDir here;
  here.write("input.txt", kInput);
  testing_support::write_fixture_models(here.path());
  ASSERT_EQ(testing_support::run_in(here, SOLOGRADE_EXE, "1\n").status, 0);
  EXPECT_EQ(gr_, here.read("GR.txt"));
}

}  // namespace
