#include "tools/peakgrade/result_line.h"

#include <cstdio>
#include <string_view>

namespace peakgrade {

int format_result_line(double xp, double best, const char* text, char* buf) {
  const int n = std::snprintf(buf, kResultLineRoom, "%.0f %.0f %s\n", xp, best, text);
  if (n < 0) return -1;
  return n < kResultLineRoom ? n : kResultLineRoom - 1;
}

EntryRater::~EntryRater() {
  if (used_ == 0 && !format_failed_) return;
  std::lock_guard<std::mutex> lock(lock_);
  hand_over();
}

void EntryRater::operator()(std::int32_t o) {
  const rating::RaiseResult r = search_.rate(o);
  if (kTaskLinesRoom - used_ < static_cast<std::size_t>(kResultLineRoom)) {
    std::lock_guard<std::mutex> lock(lock_);
    hand_over();
  }
  const int n = format_result_line(r.xp, r.best, in_.text(o), lines_.get() + used_);
  // A line that cannot be formatted is a line that cannot be written.
  if (n < 0) {
    format_failed_ = true;
    return;
  }
  used_ += static_cast<std::size_t>(n);
}

void EntryRater::hand_over() {
  if (format_failed_) failed_ = true;
  format_failed_ = false;
  if (used_ == 0) return;
  // A file that cannot be created takes no line; its owner's close() says why.
  if (platform::TextWriter* out = out_.writer()) out->write(std::string_view(lines_.get(), used_));
  used_ = 0;
}

}  // namespace peakgrade
