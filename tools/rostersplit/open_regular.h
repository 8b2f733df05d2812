// Opening a file that must be a regular file.  A name the walk saw as a
// regular file may be a FIFO or a device by the time it is opened, and a plain
// open of a FIFO waits for the other end for ever; so the file is opened
// without blocking and refused unless the opened file is regular.
#pragma once

#include <sys/types.h>

#include <string>

namespace brannoc {

// Which file a descriptor reaches: two names reach the same file exactly
// when their ids are equal.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// Opens `path` with `flags` (O_RDONLY or write flags; the close-on-exec,
// no-controlling-terminal and non-blocking flags are added) and `mode` for a
// file it creates.  Returns the descriptor of the regular file opened (the
// non-blocking flag, which has no effect on a regular file, stays set), and
// its id in `*id`.  Returns -1 when the open failed or the
// file is not a regular file; `*why` then says which ("not a regular file" or
// the system's text for the error).
int open_regular(const char* path, int flags, mode_t mode, FileId* id, std::string* why);

}  // namespace brannoc
