#include "tools/rostersplit/team_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "tools/rostersplit/extension.h"
#include "tools/rostersplit/utf8.h"

namespace brannoc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTeamExtension = ".out";
// Writes go through a buffer of this size; a longer line is written directly.
constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

}  // namespace

const char* not_plain_file_name(std::string_view team) {
  if (team.find_first_of("/\\:") != std::string_view::npos)
    return "the team text holds a slash, backslash or colon";
  if (team.find('\0') != std::string_view::npos) return "the team text holds a NUL byte";
  if (!is_utf8(team)) return "the team text is not valid UTF-8";
  return nullptr;
}

TeamFiles::TeamFiles() : buf_(kWriteBuffer) {}

bool TeamFiles::clean_up(const fs::path& cwd, Reporter& out) {
  std::error_code ec;
  const auto cannot_list = [&] {
    out.problem(cwd.native(), "cannot list the working directory: " + ec.message(), true);
    return false;
  };
  fs::directory_iterator it(cwd, ec);
  if (ec) return cannot_list();
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().native();
    std::error_code status_ec;
    if (has_extension(name, kTeamExtension) && entry.is_regular_file(status_ec)) {
      std::error_code remove_ec;
      if (!fs::remove(entry.path(), remove_ec) && remove_ec) {
        out.problem(entry.path().native(),
                    "cannot remove the team file of an earlier run: " + remove_ec.message(), true);
        left_over_.push_back(name);
      }
    }
  }
  if (ec) return cannot_list();
  return true;
}

bool TeamFiles::open(std::string_view team, const FileId& list, std::string* why) {
  if (const char* bad = not_plain_file_name(team)) {
    *why = bad;
    return false;
  }
  const std::string file_name = std::string(team) + std::string(kTeamExtension);
  for (const std::string& name : left_over_) {
    if (name == file_name) {
      // Appending would mix this run's lines with an earlier run's.
      *why = file_name + " is left from an earlier run";
      return false;
    }
  }
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(file_name, ec);
  if (ec && st.type() != fs::file_type::not_found) {
    *why = file_name + ": " + ec.message();
    return false;
  }
  if (st.type() != fs::file_type::not_found && st.type() != fs::file_type::regular) {
    *why = file_name + " is not a regular file";
    return false;
  }
  // The look above names the problem; the open itself refuses a symbolic
  // link or a FIFO put in place since, so that neither can lead the writes
  // elsewhere or make the open wait.
  FileId id;
  std::string open_why;
  fd_ = open_regular(file_name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0666, &id,
                     &open_why);
  if (fd_ < 0) {
    *why = file_name + ": " + open_why;
    return false;
  }
  if (id == list) {
    // A list that is itself the team file would be read while it grows.  A
    // link or a hard link can make it so: of ".out", which the clean-up
    // keeps, or of a team file an earlier list of the run created.
    ::close(fd_);
    fd_ = -1;
    *why = file_name + " is the input file itself";
    return false;
  }
  used_ = 0;
  error_.clear();
  return true;
}

void TeamFiles::write_line(std::string_view line) {
  if (fd_ < 0) return;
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

bool TeamFiles::close(std::string* err) {
  if (fd_ < 0) return true;
  flush();
  if (::close(fd_) != 0 && error_.empty()) error_ = std::strerror(errno);
  fd_ = -1;
  if (err != nullptr) *err = error_;
  return error_.empty();
}

void TeamFiles::flush() {
  put(buf_.data(), used_);
  used_ = 0;
}

void TeamFiles::put(const char* data, std::size_t size) {
  while (size > 0 && error_.empty()) {
    const ssize_t done = ::write(fd_, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error_ = done < 0 ? std::strerror(errno) : "nothing was written";
      return;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
}

}  // namespace brannoc
