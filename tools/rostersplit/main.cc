// rostersplit: rebuilds the per-team name lists of the working directory.
//
// A run first removes the ".out" files of an earlier run from the working
// directory, then walks the working directory and everything below it and
// reads every ".txt" file.  Each file's accepted lines (a name, "@" and a
// team, optionally a blank and more text, which is dropped) are appended to
// "<team>.out" in the working directory, where the team is the one named by
// the file's first accepted line.  One report line per team file opened goes
// to standard error.
//
// Everything is handled as raw bytes: lines are split at line feeds only, a
// single carriage return before the line feed is dropped, and nothing is
// decoded except the checks that a team text and a path are UTF-8.
//
// Exit status 0 after a complete run, 1 when anything was lost on the way
// without a report line to say so (see Reporter::problem).  A team file that
// cannot be opened is reported as "Failed" on its report line and leaves the
// status at 0.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <locale>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/standard_fds.h"
#include "tools/rostersplit/read_int.h"
#include "tools/rostersplit/reporter.h"
#include "tools/rostersplit/splitter.h"
#include "tools/rostersplit/utf8.h"
#include "tools/rostersplit/walk.h"

namespace brannoc {
int main();
// Reads a signed decimal integer from standard input (see read_from).
std::int32_t read();
}  // namespace brannoc

namespace {

void write_err(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// Report lines as they are; problems as "rostersplit: <path>: <problem>".
class StderrReporter : public brannoc::Reporter {
 public:
  void report(std::string_view line) override { write_err(line); }
  void problem(std::string_view path, std::string_view what, bool lost) override {
    std::string line = "rostersplit: " + brannoc::printable(path) + ": ";
    line += what;
    line += '\n';
    write_err(line);
    lost_ = lost_ || lost;
  }
  bool lost() const { return lost_; }

 private:
  bool lost_ = false;
};

}  // namespace

namespace brannoc {

std::int32_t read() { return read_from(stdin); }

int main() {
  // Report lines must never land in a team file that took a closed stderr's
  // descriptor.
  if (!platform::ensure_standard_fds()) return 1;
  // The Windows console shows UTF-8 only when told so; the result is of no
  // consequence.
  platform::SetConsoleOutputCP(platform::CP_UTF8);

  // Nothing below depends on the locale; an environment naming one that
  // cannot be set up is only noted.
  try {
    std::locale::global(std::locale(""));
  } catch (const std::exception& e) {
    std::locale::global(std::locale::classic());
    write_err(std::string("Locale 回退到 C: ") + e.what() + "\n");
  }

  StderrReporter out;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) {
    out.problem(".", "cannot find the working directory: " + ec.message(), true);
    return 1;
  }
  Splitter splitter(out);
  if (!splitter.clean_up(cwd)) return 1;
  walk(cwd, out, [&](const std::filesystem::path& list) { splitter.split(list); });
  return out.lost() ? 1 : 0;
}

}  // namespace brannoc

int main() { return brannoc::main(); }
