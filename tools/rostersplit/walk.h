// The walk over the working directory and everything below it, which finds
// the lists to split.  It decides which entries are lists; what happens to a
// list is up to its caller.
#pragma once

#include <filesystem>
#include <functional>

#include "tools/rostersplit/reporter.h"

namespace brannoc {

// Walks `root` depth first in the platform's listing order: a subdirectory's
// entries come as soon as the walk reaches it, before the later entries of
// its parent.  Symbolic links to directories are not entered, so the walk
// cannot loop.  Calls `list` with the path of every entry named "*.txt" that
// is a regular file when the walk looks at it (a symbolic link counting as
// what it points to).  Every other entry is passed over, including one that
// is no file at all by then: removed since it was listed, a link that leads
// nowhere or in a loop.
// A directory that cannot be listed, an entry whose type cannot be found out
// and a list whose path is not UTF-8 are reported to `out` as losses and
// skipped.
void walk(const std::filesystem::path& root, Reporter& out,
          const std::function<void(const std::filesystem::path&)>& list);

}  // namespace brannoc
