#include "platform/text_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace platform {

namespace {

std::string describe(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

}  // namespace

TextReader::~TextReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextReader::open(const char* path, std::string* err) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *err = describe(path, errno);
    return false;
  }
  // A folder opens, but its first read fails: refuse it here, so that a
  // program that opens its input before its result file never empties the
  // result of an earlier run for an input it cannot read.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    *err = describe(path, EISDIR);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  path_ = path;
  pos_ = len_ = 0;
  at_end_ = false;
  error_ = 0;
  return true;
}

bool TextReader::fill() {
  // The end is sticky. After a final "\r", get peeks and meets the end; the following get must not
  // read again, which on a terminal would wait for more input.
  if (at_end_ || fd_ < 0) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buf_, kBufSize);
    if (n > 0) {
      pos_ = 0;
      len_ = static_cast<std::size_t>(n);
      return true;
    }
    // A signal interrupted the read before any data arrived, so it is neither an error nor the
    // end.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    at_end_ = true;
    pos_ = len_ = 0;
    return false;
  }
}

bool TextReader::failed(std::string* err) const {
  if (error_ == 0) return false;
  *err = describe(path_, error_);
  return true;
}

TextWriter::~TextWriter() {
  std::string ignored;
  // An error found here is lost; call close first where the result matters.
  if (fd_ >= 0) close(&ignored);
}

bool TextWriter::open(const char* path, std::string* err) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *err = describe(path, errno);
    return false;
  }
  fd_ = fd;
  path_ = path;
  len_ = 0;
  error_ = 0;
  return true;
}

void TextWriter::write(std::string_view s) {
  if (s.size() <= 16) {  // labels and numbers: a byte loop beats a memchr call
    for (char c : s) put(c);
    return;
  }
  // Copy runs between line feeds in one go; the line feeds get their "\r".
  while (!s.empty()) {
    std::size_t lf = s.find('\n');
    append_raw(s.substr(0, lf));
    if (lf == std::string_view::npos) break;
    put('\n');
    s.remove_prefix(lf + 1);
  }
}

void TextWriter::put_int(long long v) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char tmp[24];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
  write(std::string_view(tmp, static_cast<std::size_t>(r.ptr - tmp)));
}

void TextWriter::put_fixed(double v, int precision) {
  // std::to_chars rounds the exact binary value as printf does.
  char tmp[400];
  // The largest double has 309 integer digits; with sign, point and 17 decimals that is 328
  // characters.
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, precision);
  write(std::string_view(tmp, static_cast<std::size_t>(r.ptr - tmp)));
}

void TextWriter::write_collected(std::string_view bytes) { append_raw(bytes); }

void TextWriter::append_raw(std::string_view bytes) {
  while (!bytes.empty()) {
    if (len_ == kBufSize) flush();
    std::size_t n = std::min(bytes.size(), kBufSize - len_);
    std::memcpy(buf_ + len_, bytes.data(), n);
    len_ += n;
    bytes.remove_prefix(n);
  }
}

void TextWriter::flush() {
  if (collecting_) {
    memory_.append(buf_, len_);
    len_ = 0;
    return;
  }
  const char* p = buf_;
  std::size_t left = len_;
  while (left > 0 && fd_ >= 0 && error_ == 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  len_ = 0;
}

bool TextWriter::close(std::string* err) {
  if (fd_ < 0) return true;
  flush();
  // close can itself report a failed write, but an earlier error takes precedence.
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ != 0) {
    *err = describe(path_, error_);
    return false;
  }
  return true;
}

}  // namespace platform
