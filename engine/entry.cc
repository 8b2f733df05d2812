/*
 * Turns a byte stream into zero-padded entries and cuts an entry into name and team. The first
 * read() runs start(), which takes up to three bytes and leaves those that are data in pending_;
 * read_from() then gets them ahead of the stream. line_ advances with each line feed consumed,
 * while entry_line_ holds its value from where the entry began.
 */
#include "engine/entry.h"

#include <cstring>
#include <utility>

namespace engine {

EntryReader::EntryReader(platform::TextReader& in, Separators separators, std::string file_name)
    : in_(in), plus_(separators == Separators::lines_and_plus), file_name_(std::move(file_name)) {}

void EntryReader::start() {
  started_ = true;
  static constexpr int kMark[3] = {0xEF, 0xBB, 0xBF};
  for (int k = 0; k < 3; ++k) {
    const int c = in_.get();
    if (c == platform::TextReader::kEof) return;  // nothing left to give back but the end
    // Stored before the comparison, so a mismatching byte is kept too: EF 61 leaves both in
    // pending_.
    pending_[pending_len_++] = c;
    if (c != kMark[k]) return;
  }
  pending_len_ = 0;  // the whole mark: dropped
}

ReadStatus EntryReader::read(char* p) {
  if (!started_) start();
  if (pending_pos_ < pending_len_) {
    return read_from(p, [this] { return pending_pos_ < pending_len_ ? pending_[pending_pos_++] : in_.get(); });
  }
  return read_from(p, [this] { return in_.get(); });
}

template <typename Next>
ReadStatus EntryReader::read_from(char* p, Next next) {
  std::memset(p, 0, kTextBuffer);
  int c;
  while (is_separator(c = next())) {
    if (c == '\n') ++line_;
  }
  if (c == platform::TextReader::kEof) return read_failed() ? ReadStatus::read_error : ReadStatus::end;
  // Taken before the closing line feed is counted: "a\nb" gives 1 for a and 2 for b.
  entry_line_ = line_;
  int n = 0;
  p[n++] = static_cast<char>(c);
  while (!is_separator(c = next()) && c != platform::TextReader::kEof) {
    // Checked before storing, so an entry of exactly kEntryMax bytes passes and one more byte
    // clears the buffer.
    if (n == kEntryMax) {
      std::memset(p, 0, kTextBuffer);
      return ReadStatus::too_long;
    }
    p[n++] = static_cast<char>(c);
  }
  if (c == '\n') ++line_;
  if (c == platform::TextReader::kEof && read_failed()) return ReadStatus::read_error;
  return ReadStatus::entry;
}

std::string EntryReader::describe(ReadStatus status) const {
  switch (status) {
    case ReadStatus::too_long:
      return file_name_ + ":" + std::to_string(entry_line_) + ": entry longer than " +
             std::to_string(kEntryMax) + " bytes; it and the rest of the input were not processed";
    case ReadStatus::read_error: {
      std::string err;
      in_.failed(&err);
      return err + "; the rest of the input was not processed";
    }
    case ReadStatus::entry:
    case ReadStatus::end:
      break;
  }
  return {};
}

void split_entry(const char* all, char* name, char* team) {
  std::memset(name, 0, kTextBuffer);
  std::memset(team, 0, kTextBuffer);
  // The zeros past the text cannot match, so searching the whole buffer is fine; "a@b@c" gives pos
  // 3.
  const void* at = memrchr(all, '@', kTextBuffer);
  if (at == nullptr) {
    std::memcpy(name, all, kTextBuffer);
    std::memcpy(team, all, kTextBuffer);
    return;
  }
  std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(at) - all);
  std::memcpy(team, all + pos + 1, kTextBuffer - 1 - pos);
  std::memcpy(name, all, pos);
}

}  // namespace engine
