// Reading entries and splitting them into name and team.
//
// An entry is one line of "input.txt" (for the pair programs also a piece of a
// line between "+" signs): a name, optionally followed by "@" and a team.
// Entries are raw bytes of at most kEntryMax bytes; runs of separators between
// entries are skipped whatever their length, and a last entry that the end of
// the input closes counts like any other.  A UTF-8 byte-order mark (EF BB BF)
// at the very start of the input is skipped: editors put one there unseen,
// and it must not become part of the first name.  The same bytes anywhere
// else, or only the first one or two of them at the start, are data.
#pragma once

#include <string>

#include "engine/text_limits.h"
#include "platform/text_stream.h"

namespace engine {

enum class ReadStatus {
  entry,       // an entry of 1..kEntryMax bytes was read
  end,         // the input is exhausted
  too_long,    // an entry exceeds kEntryMax bytes; nothing after it is read
  read_error,  // the input could not be read
};

// Reads entries one at a time.  Not thread-safe.
class EntryReader {
 public:
  enum class Separators {
    lines,           // entries end at a line feed
    lines_and_plus,  // a "+" also ends an entry
  };

  EntryReader(platform::TextReader& in, Separators separators, std::string file_name);

  // Fills p[0..kTextBuffer) with the next entry, its NUL and zeros after it.
  // REQUIRES: p has room for kTextBuffer bytes.
  ReadStatus read(char* p);

  // Line (1-based) on which the last entry read, or the over-long one, starts.
  long line() const { return entry_line_; }

  // Message for a status other than entry or end, naming the file and line.
  std::string describe(ReadStatus status) const;

 private:
  bool is_separator(int c) const { return c == '\n' || (plus_ && c == '+'); }
  // Whether the end the input reported was a read error (describe() tells which).
  bool read_failed() const {
    std::string ignored;
    return in_.failed(&ignored);
  }

  // Reads the first bytes of the input: skips a byte-order mark, and keeps in
  // pending_ the bytes read that turned out not to be one.
  void start();
  // One entry, taking its bytes from `next()`.
  template <typename Next>
  ReadStatus read_from(char* p, Next next);

  platform::TextReader& in_;
  bool plus_;
  std::string file_name_;
  long line_ = 1;
  long entry_line_ = 0;
  bool started_ = false;
  // Bytes read while looking for the byte-order mark that belong to the
  // data.  The first read() uses them all up: all but the last are bytes of
  // the mark, which are no separators, so the first entry (or the run of
  // separators before it) reaches past them.
  int pending_[3] = {};
  int pending_len_ = 0;
  int pending_pos_ = 0;
};

// Splits the entry in `all` at its last "@": `name` receives the bytes before
// it, `team` the bytes after it; an entry without "@" is both.  Each buffer
// has kTextBuffer bytes; `name` and `team` are zero-filled past their text.
void split_entry(const char* all, char* name, char* team);

}  // namespace engine
