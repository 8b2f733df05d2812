#include "tools/rostersplit/line_rule.h"

#include "tools/rostersplit/byte_search.h"

namespace brannoc {

bool accept_line(std::string_view line, std::string_view* kept) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t first_at = find_byte(line.data(), 1, line.size(), '@');
  if (first_at >= line.size()) return false;
  *kept = line.substr(0, find_byte(line.data(), first_at + 1, line.size(), ' '));
  return true;
}

}  // namespace brannoc
