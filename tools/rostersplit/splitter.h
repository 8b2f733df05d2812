// Splitting one list: its accepted lines go to the team file its first
// accepted line names, with one report line for that team file.  The walk
// finds the lists; this is what is done with each.
#pragma once

#include <filesystem>
#include <string>

#include "tools/rostersplit/line_source.h"
#include "tools/rostersplit/reporter.h"
#include "tools/rostersplit/team_files.h"

namespace brannoc {

// The buffers and team files of one run, reused for every list.
class Splitter {
 public:
  explicit Splitter(Reporter& out) : out_(out) {}

  // Removes the team files of an earlier run from `cwd`, the process's
  // working directory (see TeamFiles::clean_up).
  bool clean_up(const std::filesystem::path& cwd) { return team_files_.clean_up(cwd, out_); }

  // Appends the accepted lines of the list `path` to the team file of its
  // first accepted line.  A list that cannot be opened or read, or whose team
  // file cannot be written, is reported as a loss; one whose team file cannot
  // be opened gets "Failed" on its report line, and the rest of it is not
  // read.
  void split(const std::filesystem::path& path);

 private:
  void report(const std::filesystem::path& path, std::string_view team);

  Reporter& out_;
  LineSource lines_;
  TeamFiles team_files_;
  std::string report_;  // the report line being built
};

}  // namespace brannoc
