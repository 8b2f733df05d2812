/*
 * Locates expected results beside a test's source and compares against them, or rewrites them on
 * request.
 */
#include "testing/pinned.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/run_tool.h"

namespace testing_support {

// For example, "a/b_test.cc" and "x.txt" give "a/testdata/x.txt".
std::string pinned_path(const char* test_source, const std::string& name) {
  return (std::filesystem::path(test_source).parent_path() / "testdata" / name).string();
}

void expect_pinned(const std::string& path, const std::string& got) {
  const char* update = std::getenv("NB_UPDATE_PINS");
  // Only the exact value "1" rewrites; anything else compares.
  if (update != nullptr && std::string(update) == "1") {
    write_file(path, got);
    ADD_FAILURE() << "rewrote " << path << " (NB_UPDATE_PINS=1): review the difference before committing it";
    return;
  }
  const std::optional<std::string> want = slurp(path);
  if (!want) {
    // A missing file fails and is not created, so a mistyped name cannot pass.
    ADD_FAILURE() << "missing pinned result " << path;
    return;
  }
  EXPECT_EQ(got, *want) << "differs from the pinned result " << path;
}

}  // namespace testing_support
