// The lines of one list, read in large blocks.  Lists can be hundreds of
// megabytes and lines a few bytes, so the reader hands out views into one
// reused buffer instead of a string per line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rostersplit/open_regular.h"

namespace brannoc {

// Splits a file into lines at line feeds.  A line that does not fit the
// buffer makes it grow; nothing is allocated per line.  Every line handed out
// is followed by at least kScanGroup - 1 addressable bytes, so find_byte may
// search it.  One LineSource is reused for every list of a run.
class LineSource {
 public:
  LineSource();
  ~LineSource() { close(); }
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // Opens the list `path` for reading; the list must be a regular file (see
  // open_regular).  False with `*err` ("cannot open: ...") when it is not
  // open.  Closes the list read before.
  bool open(const char* path, std::string* err);

  // The id of the open list.
  const FileId& id() const { return id_; }

  // The next line without its line feed.  False at the end of the list or on
  // a read error (see error()).  The line stays valid until the next call.
  bool next(std::string_view* line);

  // After next() returned false: empty at the end of the list, else
  // "cannot read: ...".
  const std::string& error() const { return error_; }

  void close();

 private:
  void refill();

  std::vector<char> buf_;  // capacity_ bytes of data, then kScanGroup more
  std::size_t capacity_;
  int fd_ = -1;
  FileId id_;
  std::size_t begin_ = 0;    // start of the next line
  std::size_t end_ = 0;      // end of the bytes read so far
  std::size_t scanned_ = 0;  // bytes from begin_ up to here hold no line feed
  bool eof_ = false;
  std::string error_;
};

}  // namespace brannoc
