#include "tools/rostersplit/walk.h"

#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/rostersplit/extension.h"
#include "tools/rostersplit/utf8.h"

namespace brannoc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kListExtension = ".txt";

// The status error of an entry that is no file at all: gone since it was
// listed, or a symbolic link that leads nowhere or in a loop.
bool no_file(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
         ec == std::errc::too_many_symbolic_link_levels;
}

void cannot(Reporter& out, const fs::path& path, std::string_view what, const std::error_code& ec) {
  out.problem(path.native(), std::string(what) + ": " + ec.message(), true);
}

}  // namespace

void walk(const fs::path& root, Reporter& out, const std::function<void(const fs::path&)>& list) {
  std::vector<fs::directory_iterator> open_dirs;
  std::error_code ec;
  open_dirs.emplace_back(root, ec);
  if (ec) {
    cannot(out, root, "cannot list the directory", ec);
    return;
  }
  while (!open_dirs.empty()) {
    fs::directory_iterator& it = open_dirs.back();
    if (it == fs::directory_iterator()) {
      open_dirs.pop_back();
      continue;
    }
    const fs::directory_entry entry = *it;
    // Step past the entry before entering it; the listing order is the same.
    it.increment(ec);
    if (ec) cannot(out, entry.path().parent_path(), "cannot list the directory", ec);
    // The entry's own type, from the listing where the platform gives it.
    const bool link = entry.is_symlink(ec);
    const bool directory = !ec && !link && entry.is_directory(ec);
    if (ec) {
      if (!no_file(ec)) cannot(out, entry.path(), "cannot read the file status", ec);
      continue;
    }
    if (directory) {
      fs::directory_iterator sub(entry.path(), ec);
      if (ec) {
        cannot(out, entry.path(), "cannot list the directory", ec);
      } else {
        open_dirs.push_back(std::move(sub));
      }
      continue;
    }
    if (!has_extension(entry.path().filename().native(), kListExtension)) continue;
    // A symbolic link counts as what it points to.
    const bool regular = entry.is_regular_file(ec);
    if (ec && !no_file(ec)) {
      cannot(out, entry.path(), "cannot read the file status", ec);
      continue;
    }
    if (!regular) continue;
    if (!is_utf8(entry.path().native())) {
      out.problem(entry.path().native(), "the path is not valid UTF-8; not read", true);
      continue;
    }
    list(entry.path());
  }
}

}  // namespace brannoc
