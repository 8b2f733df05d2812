// The team files of a run: the "<team>.out" files in the working directory.
// An earlier run's are removed before the walk, so that a team file holds one
// run's lines; each list then appends to the one its team names.  A team text
// is never allowed to lead a write anywhere else.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rostersplit/open_regular.h"
#include "tools/rostersplit/reporter.h"

namespace brannoc {

// Why a team text does not name a plain file of the working directory, or
// nullptr when it does.  "<team>.out" is never "." or "..", so only the
// separators of any platform, NUL and invalid UTF-8 remain to be refused.
const char* not_plain_file_name(std::string_view team);

// Names are relative to the process's working directory.  One team file is
// open at a time; it is appended to in binary through a buffer of its own.
class TeamFiles {
 public:
  TeamFiles();
  ~TeamFiles() { close(); }
  TeamFiles(const TeamFiles&) = delete;
  TeamFiles& operator=(const TeamFiles&) = delete;

  // Removes the ".out" files of the working directory `cwd` (regular files,
  // a symbolic link counting as what it points to).  One that cannot be
  // removed is reported and is not opened later.  False when the directory
  // could not be listed to its end: the walk must not then append to files
  // of an earlier run.
  bool clean_up(const std::filesystem::path& cwd, Reporter& out);

  // Opens "<team>.out" for appending, for the list whose id is `list`.
  // False with `*why` when it is not opened: the team text is no plain file
  // name, the file is left from an earlier run, it exists and is not a
  // regular file of its own (a symbolic link of any kind among them), it is
  // the list itself, or the open failed.
  // REQUIRES: no team file open.
  bool open(std::string_view team, const FileId& list, std::string* why);

  bool is_open() const { return fd_ >= 0; }

  // Writes `line` and a line feed to the open team file.  Once a write has
  // failed, further writes have no effect.
  void write_line(std::string_view line);

  // Writes out what is buffered and closes the team file.  False when a write
  // or the close failed; `*err` then holds the system's text for it.
  bool close(std::string* err = nullptr);

 private:
  void flush();
  void put(const char* data, std::size_t size);

  std::vector<std::string> left_over_;  // ".out" files the clean-up could not remove
  std::vector<char> buf_;
  std::size_t used_ = 0;
  int fd_ = -1;
  std::string error_;  // the first failed write's, empty while all went well
};

}  // namespace brannoc
