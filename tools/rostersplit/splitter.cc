#include "tools/rostersplit/splitter.h"

#include "tools/rostersplit/line_rule.h"

namespace brannoc {

void Splitter::split(const std::filesystem::path& path) {
  std::string err;
  if (!lines_.open(path.c_str(), &err)) {
    out_.problem(path.native(), err, true);
    return;
  }
  bool solvepd = false;
  std::string_view s1, kept;
  while (lines_.next(&s1)) {
    if (!accept_line(s1, &kept)) continue;
    if (!solvepd) {
      const std::string_view team = team_of(kept);
      std::string why;
      const bool opened = team_files_.open(team, lines_.id(), &why);
      report(path, team);
      if (!opened) {
        // The report line says "Failed", which is how a team file that cannot
        // be opened is reported: no loss, the status stays 0.  Without a team
        // file the rest of the list has nowhere to go.
        out_.problem(path.native(), "team file not opened: " + why, false);
        break;
      }
      solvepd = true;
    }
    team_files_.write_line(kept);
  }
  if (!lines_.error().empty()) out_.problem(path.native(), lines_.error(), true);
  lines_.close();
  if (!team_files_.close(&err)) out_.problem(path.native(), "cannot write its team file: " + err, true);
}

// "<path>" <team> OK|Failed, every backslash and double quote of the path
// preceded by a backslash.
void Splitter::report(const std::filesystem::path& path, std::string_view team) {
  std::string& r = report_;
  r.assign(1, '"');
  for (char c : path.native()) {
    if (c == '\\' || c == '"') r += '\\';
    r += c;
  }
  r += "\" ";
  r += team;
  r += team_files_.is_open() ? " OK\n" : " Failed\n";
  out_.report(r);
}

}  // namespace brannoc
