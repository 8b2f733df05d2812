// rostersplit: rebuilds the per-team name lists of the working directory.
//
// A run first removes the ".out" files of an earlier run from the working
// directory, then walks the working directory and everything below it and
// reads every ".txt" file.  Each file's accepted lines (a name, "@" and a
// team, optionally a blank and more text, which is dropped) are appended to
// "<team>.out" in the working directory, where the team is the one named by
// the file's first accepted line.  One report line per team file opened goes
// to standard error.
//
// Everything is handled as raw bytes: lines are split at line feeds only, a
// single carriage return before the line feed is dropped, and nothing is
// decoded except the checks that a team text and a path are UTF-8.
//
// A team text never makes the run write outside the working directory: the
// file name is the team text plus ".out", which is never "." or "..", and a
// team holding a separator (slash, backslash, colon), a NUL byte or invalid
// UTF-8 is not opened at all.  An existing "<team>.out" that is not a regular
// file of its own (a directory, a device, a symbolic link of any kind) is not
// opened either, so no link can lead the writes elsewhere.
//
// Exit status 0 after a complete run, 1 when anything was lost on the way
// without a report line to say so (a directory that could not be listed, a
// file that could not be read, a team file that could not be removed or
// written).  A team file that cannot be opened is reported as "Failed" on its
// report line and leaves the status at 0.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <locale>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/console.h"
#include "tools/rostersplit/read_int.h"

namespace brannoc {
int main();
// Reads a signed decimal integer from standard input (see read_from).
std::int32_t read();
}  // namespace brannoc

namespace {

namespace fs = std::filesystem;

constexpr unsigned kUtf8CodePage = 65001;
constexpr std::string_view kListExtension = ".txt";
constexpr std::string_view kTeamExtension = ".out";
// Reads and writes go through buffers of this size; a longer line makes the
// input buffer grow.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
// The byte search reads whole 16-byte groups, up to 15 bytes past the end of
// what it searches; the input buffer keeps this much addressable room behind
// its data.
constexpr std::size_t kScanGroup = 16;

// Index of the first byte equal to `c` in s[from, n), or n when there is none.
// Lines are short, so an inline search of 16 bytes at a time beats a call per
// search.
// REQUIRES: s[0, n + kScanGroup - 1) is addressable.
inline std::size_t find_byte(const char* s, std::size_t from, std::size_t n, char c) {
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(c);
  for (std::size_t i = from; i < n; i += kScanGroup) {
    const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, needle)));
    if (hits != 0) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(hits));
      return at < n ? at : n;
    }
  }
  return n;
#else
  if (from >= n) return n;
  const void* hit = std::memchr(s + from, c, n - from);
  return hit == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(hit) - s);
#endif
}

// The extension of a file name: from its last dot to its end, none when the
// only dot is the first byte, and none for "." and "..".  Compared byte for
// byte, letter case included.
bool has_extension(std::string_view file_name, std::string_view extension) {
  if (file_name == "." || file_name == "..") return false;
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return file_name.substr(dot) == extension;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Returns the length of the valid prefix.
std::size_t valid_utf8_prefix(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (n - i < len) return i;
    const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return i;
    for (std::size_t k = 2; k < len; ++k) {
      const unsigned char ck = static_cast<unsigned char>(s[i + k]);
      if (ck < 0x80 || ck > 0xBF) return i;
    }
    i += len;
  }
  return n;
}

bool is_utf8(std::string_view s) { return valid_utf8_prefix(s) == s.size(); }

// A path for a message: bytes that are not UTF-8 are shown as \xNN.
std::string printable(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    const std::size_t good = valid_utf8_prefix(s);
    out.append(s.substr(0, good));
    if (good == s.size()) break;
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned char c = static_cast<unsigned char>(s[good]);
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    s.remove_prefix(good + 1);
  }
  return out;
}

// Why a team text does not name a plain file of the working directory, or
// nullptr when it does.  "<team>.out" is never "." or "..", so only the
// separators of any platform, NUL and invalid UTF-8 remain to be refused.
const char* not_plain_file_name(std::string_view team) {
  if (team.find_first_of("/\\:") != std::string_view::npos)
    return "the team text holds a slash, backslash or colon";
  if (team.find('\0') != std::string_view::npos) return "the team text holds a NUL byte";
  if (!is_utf8(team)) return "the team text is not valid UTF-8";
  return nullptr;
}

void write_err(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// "rostersplit: <path>: <problem>" on standard error.
void complain(std::string_view path, std::string_view problem) {
  std::string line = "rostersplit: ";
  line += printable(path);
  line += ": ";
  line += problem;
  line += '\n';
  write_err(line);
}

void complain(const fs::path& path, std::string_view what, const std::error_code& ec) {
  complain(path.native(), std::string(what) + ": " + ec.message());
}

std::error_code errno_code() { return std::error_code(errno, std::generic_category()); }

// The lines of one input file, split at line feeds, read in large blocks.
// A line that does not fit the buffer makes it grow; nothing is allocated per
// line.  Every line handed out is followed by at least kScanGroup - 1
// addressable bytes, so find_byte may search it.
class LineSource {
 public:
  LineSource() : buf_(kBufferSize + kScanGroup), capacity_(kBufferSize) {}

  // REQUIRES: `file` open for reading; it stays owned by the caller.
  void start(std::FILE* file) {
    file_ = file;
    begin_ = end_ = scanned_ = 0;
    eof_ = false;
  }

  // The next line without its line feed.  False at the end of the input or on
  // a read error (see error()).  The line stays valid until the next call.
  bool next(std::string_view* line) {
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

  const std::error_code& error() const { return error_; }

 private:
  void refill() {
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
    const std::size_t want = capacity_ - end_;
    const std::size_t got = std::fread(buf_.data() + end_, 1, want, file_);
    end_ += got;
    if (got < want) {
      eof_ = true;
      error_ = std::ferror(file_) ? errno_code() : std::error_code();
    }
  }

  std::vector<char> buf_;  // capacity_ bytes of data, then kScanGroup more
  std::size_t capacity_;
  std::FILE* file_ = nullptr;
  std::size_t begin_ = 0;    // start of the next line
  std::size_t end_ = 0;      // end of the bytes read so far
  std::size_t scanned_ = 0;  // bytes from begin_ up to here hold no line feed
  bool eof_ = false;
  std::error_code error_;
};

// One per-team file, appended to in binary through a buffer of its own.  Once
// an open or a write has failed, further writes have no effect.
class TeamFile {
 public:
  TeamFile() : buf_(kBufferSize) {}
  ~TeamFile() { close(); }
  TeamFile(const TeamFile&) = delete;
  TeamFile& operator=(const TeamFile&) = delete;

  // REQUIRES: no file open.
  bool open(const fs::path& name, std::error_code* ec) {
    file_ = std::fopen(name.c_str(), "ab");
    if (file_ == nullptr) {
      *ec = errno_code();
      return false;
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);  // this class buffers
    used_ = 0;
    error_.clear();
    return true;
  }

  bool is_open() const { return file_ != nullptr; }

  // Writes `line` and a line feed.
  void write_line(std::string_view line) {
    if (file_ == nullptr) return;
    if (buf_.size() - used_ <= line.size()) {
      flush();
      if (line.size() >= buf_.size()) {
        put(line.data(), line.size());
        put("\n", 1);
        return;
      }
    }
    std::memcpy(buf_.data() + used_, line.data(), line.size());
    used_ += line.size();
    buf_[used_++] = '\n';
  }

  // Writes out what is buffered and closes the file.  False when a write or
  // the close failed; the error is then in `ec`.
  bool close(std::error_code* ec = nullptr) {
    if (file_ == nullptr) return true;
    flush();
    if (std::fclose(file_) != 0 && !error_) error_ = errno_code();
    file_ = nullptr;
    if (ec != nullptr) *ec = error_;
    return !error_;
  }

 private:
  void flush() {
    put(buf_.data(), used_);
    used_ = 0;
  }
  void put(const char* data, std::size_t size) {
    if (size == 0 || error_) return;
    if (std::fwrite(data, 1, size, file_) != size) error_ = errno_code();
  }

  std::vector<char> buf_;
  std::size_t used_ = 0;
  std::FILE* file_ = nullptr;
  std::error_code error_;
};

// The run's working state: the current directory, the reusable buffers, and
// whether anything has been lost so far.
struct Run {
  fs::path cwd;
  LineSource lines;
  TeamFile output;
  std::string report;                  // the report line being built
  std::vector<std::string> left_over;  // ".out" files the clean-up could not remove
  bool lost = false;
};

// Removes the working directory's ".out" files (regular files, a symbolic
// link counting as what it points to).  False when the directory could not be
// listed to its end: the walk must not then append to files of an earlier run.
bool clean_up(Run& run) {
  std::error_code ec;
  fs::directory_iterator it(run.cwd, ec);
  if (ec) {
    complain(run.cwd, "cannot list the working directory", ec);
    return false;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().native();
    std::error_code status_ec;
    if (has_extension(name, kTeamExtension) && entry.is_regular_file(status_ec)) {
      std::error_code remove_ec;
      if (!fs::remove(entry.path(), remove_ec) && remove_ec) {
        complain(entry.path(), "cannot remove the team file of an earlier run", remove_ec);
        run.left_over.push_back(name);
        run.lost = true;
      }
    }
  }
  if (ec) {
    complain(run.cwd, "cannot list the working directory", ec);
    return false;
  }
  return true;
}

// Opens the team file of the input file `path` for `team` and writes the
// report line.  `path_is_link`: the input's last path component is a
// symbolic link.
void open_team_file(Run& run, const fs::path& path, bool path_is_link, std::string_view team) {
  std::string why;
  const std::string file_name = std::string(team) + std::string(kTeamExtension);
  if (const char* bad = not_plain_file_name(team)) {
    why = bad;
  } else {
    bool left_over = false;
    for (const std::string& name : run.left_over) left_over = left_over || name == file_name;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file_name, ec);
    if (left_over) {
      // Appending would mix this run's lines with an earlier run's.
      why = file_name + " is left from an earlier run";
    } else if (ec && st.type() != fs::file_type::not_found) {
      why = file_name + ": " + ec.message();
    } else if (st.type() != fs::file_type::not_found && st.type() != fs::file_type::regular) {
      why = file_name + " is not a regular file";
    } else if (!run.output.open(file_name, &ec)) {
      why = file_name + ": " + ec.message();
    } else if ((path_is_link || file_name == kTeamExtension) && fs::equivalent(path, file_name, ec)) {
      // A list that is itself the team file would be read while it grows.
      // Only a link can make it so: the clean-up removed every team file
      // that could have been linked before the run except ".out", and the
      // walk enters no linked directory.
      run.output.close();
      why = file_name + " is the input file itself";
    }
  }

  std::string& r = run.report;
  r.assign(1, '"');
  for (char c : path.native()) {
    if (c == '\\' || c == '"') r += '\\';
    r += c;
  }
  r += "\" ";
  r += team;
  r += run.output.is_open() ? " OK\n" : " Failed\n";
  write_err(r);
  // The report line already says "Failed", which is how a team file that
  // cannot be opened is reported; the run goes on and its status stays 0.
  if (!why.empty()) complain(path.native(), "team file not opened: " + why);
}

// Appends the accepted lines of one input file to the team file of its first
// accepted line.
void process(Run& run, const fs::path& path, bool path_is_link) {
  std::FILE* input = std::fopen(path.c_str(), "rb");
  if (input == nullptr) {
    complain(path, "cannot open", errno_code());
    run.lost = true;
    return;
  }
  std::setvbuf(input, nullptr, _IONBF, 0);  // LineSource reads in large blocks
  run.lines.start(input);
  bool solvepd = false;
  std::string_view s1;
  while (run.lines.next(&s1)) {
    if (!s1.empty() && s1.back() == '\r') s1.remove_suffix(1);
    // The line is accepted when it holds an "@" past its first byte (an "@"
    // at index 0 counts as none).  It is cut at the first blank after that
    // "@"; the team lies between the last "@" before the cut and the cut.
    const std::size_t first_at = find_byte(s1.data(), 1, s1.size(), '@');
    if (first_at >= s1.size()) continue;
    const std::size_t cut = find_byte(s1.data(), first_at + 1, s1.size(), ' ');
    const std::string_view kept = s1.substr(0, cut);
    if (!solvepd) {
      const std::size_t atpd = kept.rfind('@');
      open_team_file(run, path, path_is_link, kept.substr(atpd + 1));
      solvepd = true;
      // Without a team file the rest of the list has nowhere to go.
      if (!run.output.is_open()) break;
    }
    run.output.write_line(kept);
  }
  if (run.lines.error()) {
    complain(path, "cannot read", run.lines.error());
    run.lost = true;
  }
  std::fclose(input);
  std::error_code ec;
  if (!run.output.close(&ec)) {
    complain(path, "cannot write its team file", ec);
    run.lost = true;
  }
}

bool not_found(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// Walks the working directory depth first in the platform's listing order:
// a subdirectory's entries come as soon as the walk reaches it, before the
// later entries of its parent.  A directory that cannot be listed is reported
// and skipped.
void walk(Run& run) {
  std::vector<fs::directory_iterator> open_dirs;
  std::error_code ec;
  open_dirs.emplace_back(run.cwd, ec);
  if (ec) {
    complain(run.cwd, "cannot list the directory", ec);
    run.lost = true;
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
    if (ec) {
      complain(entry.path().parent_path(), "cannot list the directory", ec);
      run.lost = true;
    }
    // The entry's own type, from the listing where the platform gives it.
    // Symbolic links to directories are not followed, so the walk cannot loop.
    const bool link = entry.is_symlink(ec);
    const bool directory = !ec && !link && entry.is_directory(ec);
    if (ec) {
      // An entry removed since it was listed is simply gone.
      if (!not_found(ec)) {
        complain(entry.path(), "cannot read the file status", ec);
        run.lost = true;
      }
      continue;
    }
    if (directory) {
      fs::directory_iterator sub(entry.path(), ec);
      if (ec) {
        complain(entry.path(), "cannot list the directory", ec);
        run.lost = true;
      } else {
        open_dirs.push_back(std::move(sub));
      }
      continue;
    }
    if (!has_extension(entry.path().filename().native(), kListExtension)) continue;
    // A symbolic link counts as what it points to; a dangling one is no file.
    const bool regular = entry.is_regular_file(ec);
    if (ec && !not_found(ec)) {
      complain(entry.path(), "cannot read the file status", ec);
      run.lost = true;
      continue;
    }
    if (!regular) continue;
    if (!is_utf8(entry.path().native())) {
      complain(entry.path().native(), "the path is not valid UTF-8; not read");
      run.lost = true;
      continue;
    }
    process(run, entry.path(), link);
  }
}

}  // namespace

namespace brannoc {

std::int32_t read() { return read_from(stdin); }

int main() {
  // The Windows console shows UTF-8 only when told so; the result is of no
  // consequence.
  platform::SetConsoleOutputCP(kUtf8CodePage);

  // Nothing below depends on the locale; an environment naming one that
  // cannot be set up is only noted.
  try {
    std::locale::global(std::locale(""));
  } catch (const std::exception& e) {
    std::locale::global(std::locale::classic());
    write_err(std::string("Locale 回退到 C: ") + e.what() + "\n");
  }

  Run run;
  std::error_code ec;
  run.cwd = fs::current_path(ec);
  if (ec) {
    complain(".", std::string("cannot find the working directory: ") + ec.message());
    return 1;
  }
  if (!clean_up(run)) return 1;
  walk(run);
  return run.lost ? 1 : 0;
}

}  // namespace brannoc

int main() { return brannoc::main(); }
