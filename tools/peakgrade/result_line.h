// The threaded rater's result lines: how a searched entry is written, and the
// per-entry work of a consumer thread, which writes each line whole so that
// the lines of different threads never mix.
#pragma once

#include <cstdint>
#include <mutex>

#include "program/result_file.h"
#include "rating/raise_search.h"

namespace peakgrade {

// Room for a result line: two "%.0f" numbers of up to 310 characters each, the
// text of up to 100 bytes, two spaces, the line feed and the NUL.
inline constexpr int kResultLineRoom = 1024;

// Formats "%.0f %.0f %s\n" of the current rating, the best one and the entry
// into buf (kResultLineRoom bytes).  Returns the length.
int format_result_line(double xp, double best, const char* text, char* buf);

// One consumer's work on an entry: the search, the line formatted in the
// consumer's own buffer, then the line written whole to the shared result
// file while holding `lock`, the lock every writer of that file takes.  The
// first line creates the file.  Not thread-safe; each thread owns one.  The
// input, the file and the lock must outlive it.
class EntryRater {
 public:
  EntryRater(const rating::RaiseInput& in, program::ResultFile& out, std::mutex& lock)
      : in_(in), search_(in), out_(out), lock_(lock) {}

  // Searches entry o and writes its result line.
  void operator()(std::int32_t o);

 private:
  const rating::RaiseInput& in_;
  rating::RaiseSearch search_;
  program::ResultFile& out_;
  std::mutex& lock_;
  char line_[kResultLineRoom];
};

}  // namespace peakgrade
