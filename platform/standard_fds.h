// Standard input, output and error kept open.
//
// A program started with one of descriptors 0, 1 and 2 closed (as with
// `prog >&- 2>&-`) would hand that number to the next file it opens, and its
// console lines would then land in that file, its result file among them.
// Header-only, so that a program linking no other library can call it too.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// Opens "/dev/null" on each of descriptors 0, 1 and 2 that is closed, in
// that order; the lowest free descriptor is the one a successful open gets.
// Call first thing in main, before any file is opened.  Returns false when
// "/dev/null" cannot be opened.
inline bool ensure_standard_fds() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    if (opened != fd) {
      // A lower descriptor was free after all: move the new one into place.
      const int moved = ::dup2(opened, fd);
      ::close(opened);
      if (moved < 0) return false;
    }
  }
  return true;
}

}  // namespace platform
