// Text-mode file streams.
//
// The programs were made for a runtime whose text streams drop a carriage
// return that stands right before a line feed on input and write every line
// feed as carriage return and line feed on output.  These two buffered classes
// give the same behaviour on top of plain POSIX files, and are fast enough for
// inputs of millions of lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Reads a file byte by byte in text mode.  Not thread-safe.
class TextReader {
 public:
  static constexpr int kEof = -1;

  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens `path` (a folder is refused).  On failure returns false and sets
  // *err to "<path>: <reason>".
  bool open(const char* path, std::string* err);

  // Returns the next byte (0..255) with "\r\n" read as "\n", or kEof.
  // A carriage return not followed by a line feed is an ordinary byte.
  int get() {
    int c = raw();
    if (c == '\r' && peek_raw() == '\n') c = raw();
    return c;
  }

  // True once a read error (not the end of the file) has been met; *err then
  // holds its description.
  bool failed(std::string* err) const;

 private:
  int raw() { return pos_ < len_ || fill() ? buf_[pos_++] : kEof; }
  int peek_raw() { return pos_ < len_ || fill() ? buf_[pos_] : kEof; }
  bool fill();

  static constexpr std::size_t kBufSize = 1 << 16;
  int fd_ = -1;
  bool at_end_ = false;
  int error_ = 0;
  std::string path_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  unsigned char buf_[kBufSize];
};

// Writes a file in text mode: every "\n" reaches the file as "\r\n".
// Output is buffered; errors are remembered and reported by close().
// Instead of a file it can collect its bytes in memory: a worker thread
// formats its share of a result there, and the thread that owns the file
// hands the collected bytes on in order with write_collected.
// Not thread-safe.
class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates or empties `path`.  On failure returns false and sets *err.
  bool open(const char* path, std::string* err);
  // Collects the output in memory (see collected) instead of a file.
  // REQUIRES: no file is open.
  void collect() { collecting_ = true; }
  // The bytes collected so far, line ends translated, after a flush().
  std::string_view collected() const { return {memory_.data(), memory_.size()}; }
  // Forgets the collected bytes, keeping the room they took.
  void clear_collected() {
    memory_.clear();
    len_ = 0;
  }
  // Writes bytes that another writer collected: they are in file form already.
  void write_collected(std::string_view bytes);

  void write(std::string_view s);
  void put(char c) {
    if (c == '\n') put_raw('\r');
    put_raw(c);
  }
  // printf("%d") of a signed integer.
  void put_int(long long v);
  // printf("%.<precision>f") of a double, precision 0..17.
  void put_fixed(double v, int precision);

  // Hands the buffered bytes to the file.
  void flush();
  // Flushes and closes.  Returns false and sets *err if any write failed.
  bool close(std::string* err);
  bool is_open() const { return fd_ >= 0; }

 private:
  void put_raw(char c) {
    if (len_ == kBufSize) flush();
    buf_[len_++] = c;
  }
  // Appends bytes as they are, without line-end translation.
  void append_raw(std::string_view bytes);

  static constexpr std::size_t kBufSize = 1 << 16;
  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  bool collecting_ = false;
  std::string memory_;  // what collect() gathers
  std::size_t len_ = 0;
  char buf_[kBufSize];
};

}  // namespace platform
