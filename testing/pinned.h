// Pinned result files: a program's result, generated once from the program
// and checked in as testdata/<name> beside the test source, CR LF and all.
// A test compares the result byte for byte with its file, so that a change
// anywhere below the program (engine, features, tables, formatting) shows.
#pragma once

#include <string>

namespace testing_support {

// The path of the file `name` beside `test_source` (pass __FILE__).
std::string pinned_path(const char* test_source, const std::string& name);
// Compares `got` byte for byte with the file at `path`.  With NB_UPDATE_PINS=1
// in the environment it writes `got` into the file instead and still fails,
// so that a regenerating run is never taken for a passing one.
void expect_pinned(const std::string& path, const std::string& got);

}  // namespace testing_support
