// Where the splitter's components tell the user what happened: the program
// writes it to standard error and derives its exit status from it, the tests
// record it.  The components go on after a problem, so they report each one
// as it comes instead of returning a single error.
#pragma once

#include <string_view>

namespace brannoc {

class Reporter {
 public:
  virtual ~Reporter() = default;

  // One report line (a team file opened or failed for a list), line feed
  // included.
  virtual void report(std::string_view line) = 0;

  // A problem with the file or directory `path`.  `lost`: something was lost
  // that no report line shows, so the run must not end with status 0.
  virtual void problem(std::string_view path, std::string_view what, bool lost) = 0;
};

}  // namespace brannoc
