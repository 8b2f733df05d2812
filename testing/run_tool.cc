/*
 * Gives end-to-end tests their temporary directories, input texts and child processes. A run
 * forks, points the child's standard streams at files in a second temporary directory, enters the
 * test's directory and executes the program; the parent waits and then reads those files back.
 * Setup errors in the parent throw, while cleanup in destructors ignores errors.
 */
#include "testing/run_tool.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

// A test whose file was not written would test something else: a failed
// write throws, which stops it.
void write_file(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary);
  f << content;
  // Closed before the check, since buffered data may fail to reach the disk only at this point.
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "nb-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real path afterwards.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

InDir::InDir(const TempDir& dir) : previous_(fs::current_path().string()) { fs::current_path(dir.path()); }

InDir::~InDir() {
  std::error_code ec;
  // The error_code form does not throw on a failed change, which would end the process from a
  // destructor.
  fs::current_path(previous_, ec);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make every folder removable again, in case a test took rights away.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  fs::path p = fs::path(path_) / name;
  fs::create_directories(p.parent_path());
  write_file(p.string(), content);
}

std::optional<std::string> TempDir::read(const std::string& name) const {
  return slurp((fs::path(path_) / name).string());
}

std::string generated_entries(int count, int per_team) {
  std::string input;
  input.reserve(static_cast<std::size_t>(count) * 24);
  for (int i = 0; i < count; ++i) {
    // The product wraps in 32 unsigned bits and only scatters the names; the "x" and index keep
    // them distinct. For i = 1 this gives "n427799x1". per_team must not be zero.
    input += "n" + std::to_string(i * 2654435761u % 1000003u) + "x" + std::to_string(i) + "@team" +
             std::to_string(i / per_team) + "\n";
  }
  return input;
}

std::string crlf(const std::string& s) {
  std::string r;
  for (char c : s) {
    // Every line feed gets a carriage return, even one that already has it, so pass text with bare
    // line feeds.
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

std::optional<std::string> slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // Only a failed open gives nullopt; an empty file gives an empty string.
  if (!f) return std::nullopt;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

namespace {

RunResult run(const TempDir& dir, const std::string& exe, const std::string& console, bool output_closed) {
  // Kept apart from `dir`, so the stream files never appear among the program's own files.
  TempDir io;
  io.write("stdin", console);
  const std::string in = io.path() + "/stdin", out = io.path() + "/stdout", err = io.path() + "/stderr";
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int fd_in = open(in.c_str(), O_RDONLY);
    int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child leaves through _exit, not by return or throw, which could run the destructors of
    // the parent's directories in the child. Status 127 means that the setup or the exec failed.
    if (fd_in < 0 || fd_out < 0 || fd_err < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    if (output_closed) {
      close(1);
      close(2);
    }
    // Runs after the chdir, so a relative `exe` is looked up from `dir`.
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult r;
  // A child ended by a signal has no exit status and gives -1.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = slurp(out).value_or("");
  r.err = slurp(err).value_or("");
  return r;
}

}  // namespace

RunResult run_in(const TempDir& dir, const std::string& exe, const std::string& console) {
  return run(dir, exe, console, false);
}

RunResult run_with_output_closed(const TempDir& dir, const std::string& exe, const std::string& console) {
  RunResult r = run(dir, exe, console, true);
  r.out.clear();
  r.err.clear();
  return r;
}

bool make_unreadable_input(const TempDir& dir) {
  const std::string path = dir.path() + "/input.txt";
  std::error_code ec;
  // Fails, and so returns false, if "input.txt" already exists in the directory.
  fs::create_symlink("/proc/self/mem", path, ec);
  if (ec) return false;
  // This process reads its own memory the same way the program will.
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  char c;
  const bool fails = read(fd, &c, 1) < 0;
  close(fd);
  return fails;
}

Outcome run_on_input(const std::string& exe, const std::optional<std::string>& input,
                     const std::string& result_file, const std::string& console) {
  TempDir dir;
  if (input) dir.write("input.txt", *input);
  Outcome o;
  o.run = run_in(dir, exe, console);
  // Read before `dir` is destroyed on return; the marker tells a missing file from an empty one.
  o.result = dir.read(result_file).value_or("<none>");
  return o;
}

}  // namespace testing_support
