#include "tools/rostersplit/line_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/rostersplit/byte_search.h"

namespace brannoc {

namespace {

// Lists are read in blocks of this size; a longer line makes the buffer grow.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

}  // namespace

LineSource::LineSource() : buf_(kReadBlock + kScanGroup), capacity_(kReadBlock) {}

bool LineSource::open(const char* path, std::string* err) {
  close();
  std::string why;
  fd_ = open_regular(path, O_RDONLY, 0, &id_, &why);
  if (fd_ < 0) {
    *err = "cannot open: " + why;
    return false;
  }
  begin_ = end_ = scanned_ = 0;
  eof_ = false;
  error_.clear();
  return true;
}

void LineSource::close() {
  if (fd_ >= 0) ::close(fd_);  // read only: nothing can be lost here
  fd_ = -1;
}

bool LineSource::next(std::string_view* line) {
  for (;;) {
    const char* base = buf_.data();
    const std::size_t at = find_byte(base, scanned_, end_, '\n');
    if (at < end_) {
      *line = std::string_view(base + begin_, at - begin_);
      begin_ = scanned_ = at + 1;
      return true;
    }
    scanned_ = end_;
    if (eof_) {
      // The last line counts even without a line feed after it.
      if (begin_ == end_) return false;
      *line = std::string_view(base + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
    refill();
  }
}

void LineSource::refill() {
  const std::size_t rest = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, rest);
    begin_ = 0;
    end_ = scanned_ = rest;
  }
  if (end_ == capacity_) {
    capacity_ *= 2;
    buf_.resize(capacity_ + kScanGroup);
  }
  // Fill the buffer, so that a list is read in blocks of the buffer's size
  // even where the system hands out less per call.
  while (end_ < capacity_) {
    const ssize_t got = ::read(fd_, buf_.data() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    eof_ = true;
    if (got < 0) error_ = std::string("cannot read: ") + std::strerror(errno);
    break;
  }
}

}  // namespace brannoc
