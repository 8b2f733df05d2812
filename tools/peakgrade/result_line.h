// The threaded rater's result lines: how a searched entry is written, and the
// per-entry work of a consumer thread, which collects the lines of a task in
// its own buffer and hands them to the shared result file whole, in one go,
// so that the lines of different threads never mix and the output lock is
// taken once per task instead of once per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "program/result_file.h"
#include "rating/raise_search.h"
#include "rating/task_queue.h"

namespace peakgrade {

// Room for a result line: two "%.0f" numbers of up to 310 characters each, the
// text of up to 100 bytes, two spaces, the line feed and the NUL.
inline constexpr int kResultLineRoom = 1024;
// A consumer's buffer: room for every line of a task.
inline constexpr std::size_t kTaskLinesRoom = std::size_t{rating::kTaskEntries} * kResultLineRoom;

// Formats "%.0f %.0f %s\n" of the current rating, the best one and the entry
// into buf (kResultLineRoom bytes).  Returns the length, or -1 when the
// formatting failed.
int format_result_line(double xp, double best, const char* text, char* buf);

// One consumer's work on an entry: the search, and the line formatted into
// the consumer's own buffer.  hand_over() writes the buffered lines, whole and
// in entry order, to the shared result file; the caller holds `lock`, the lock
// every writer of that file takes, while it does.  The first line creates the
// file.  Not thread-safe; each thread owns one.  The input, the file, the lock
// and `failed` must outlive it.
class EntryRater {
 public:
  // `failed`, guarded by `lock`, is set when a line could not be formatted.
  EntryRater(const rating::RaiseInput& in, program::ResultFile& out, std::mutex& lock, bool& failed)
      : in_(in), search_(in), out_(out), lock_(lock), failed_(failed), lines_(new char[kTaskLinesRoom]) {}
  EntryRater(const EntryRater&) = delete;
  EntryRater& operator=(const EntryRater&) = delete;
  // Hands over what is still buffered.
  ~EntryRater();

  // Searches entry o and buffers its result line.  A buffer without room for
  // one more line is handed over first, under the lock.
  void operator()(std::int32_t o);

  // Writes the buffered lines.  REQUIRES: the caller holds the lock.
  void hand_over();

 private:
  const rating::RaiseInput& in_;
  rating::RaiseSearch search_;
  program::ResultFile& out_;
  std::mutex& lock_;
  bool& failed_;
  bool format_failed_ = false;  // since the last hand-over
  std::unique_ptr<char[]> lines_;
  std::size_t used_ = 0;
};

}  // namespace peakgrade
