#include "tools/peakgrade/result_line.h"

#include <cstdio>
#include <string_view>

namespace peakgrade {

int format_result_line(double xp, double best, const char* text, char* buf) {
  const int n = std::snprintf(buf, kResultLineRoom, "%.0f %.0f %s\n", xp, best, text);
  return n < kResultLineRoom ? n : kResultLineRoom - 1;
}

void EntryRater::operator()(std::int32_t o) {
  const rating::RaiseResult r = search_.rate(o);
  const int n = format_result_line(r.xp, r.best, in_.text(o), line_);
  std::lock_guard<std::mutex> lock(lock_);
  // A file that cannot be created takes no line; its owner's close() says why.
  if (platform::TextWriter* out = out_.writer()) out->write(std::string_view(line_, static_cast<std::size_t>(n)));
}

}  // namespace peakgrade
