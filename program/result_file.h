// A program's result file, created (or emptied) only when the run has
// something to write or has read its whole input.
//
// A run that fails before its first result, such as one whose first read of
// "input.txt" fails, thereby leaves the result of an earlier run as it was.
#pragma once

#include <string>

#include "platform/text_stream.h"

namespace program {

// Not thread-safe: a program whose threads share it holds one lock around
// writer() and every write.
class ResultFile {
 public:
  explicit ResultFile(const char* path) : path_(path) {}
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;

  // The writer of the file, which the first call creates or empties.  Null
  // when the file cannot be created; every later call is null as well, and
  // close() reports why.
  platform::TextWriter* writer();

  // Ends the output.  With `create`, a file that nothing was written to is
  // still created or emptied (a run that read its whole input and had
  // nothing to write); without it, it stays as it was.  Returns false and
  // sets *err when the file could not be created or written.
  bool close(bool create, std::string* err);

 private:
  const char* path_;
  bool tried_ = false;  // writer() has tried to open the file
  std::string open_error_;
  platform::TextWriter out_;
};

}  // namespace program
