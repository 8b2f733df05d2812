#include "tools/rostersplit/open_regular.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brannoc {

int open_regular(const char* path, int flags, mode_t mode, FileId* id, std::string* why) {
  int fd;
  do {
    fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    ::close(fd);
    return -1;
  }
  // The flag stays set: it keeps the open from waiting and has no effect on
  // the reads and writes of a regular file.
  id->device = st.st_dev;
  id->inode = st.st_ino;
  return fd;
}

}  // namespace brannoc
