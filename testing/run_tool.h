// Runs a program end to end, as a user would: in a fresh temporary working
// directory holding the given files, with the given console input, and hands
// back its exit status, its console output and the files it left behind.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

// A temporary directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `content` to the file `name` (a path relative to the directory;
  // missing parent folders are created).  Throws when the file cannot be
  // written, which fails the test.
  void write(const std::string& name, const std::string& content) const;
  // Content of the file `name`, or nullopt when it does not exist.
  std::optional<std::string> read(const std::string& name) const;

 private:
  std::string path_;
};

// Makes `dir` the working directory of the process while it lives, for
// tests that run a program's loop in process (it opens "input.txt" there).
class InDir {
 public:
  explicit InDir(const TempDir& dir);
  ~InDir();
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;

 private:
  std::string previous_;
};

struct RunResult {
  int status = -1;     // exit status, or -1 when the program did not exit normally
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs `exe` with `dir` as working directory and `console` on standard input.
RunResult run_in(const TempDir& dir, const std::string& exe, const std::string& console = "");

// As run_in, but with standard output and standard error closed, as
// `exe >&- 2>&-` starts it; only the status is filled in.
RunResult run_with_output_closed(const TempDir& dir, const std::string& exe, const std::string& console = "");

// Makes "input.txt" in `dir` a file that opens but whose first read fails
// (a link to /proc/self/mem: a process reading its own memory at address 0
// gets EIO, as root or not).  Returns false when this system does not
// behave so, and the caller should skip.
bool make_unreadable_input(const TempDir& dir);

// One end-to-end run: `exe` in a fresh directory holding "input.txt" with
// `input` (no input file when nullopt), `console` on standard input.
struct Outcome {
  RunResult run;
  std::string result;  // content of the result file, "<none>" when it is missing
};
Outcome run_on_input(const std::string& exe, const std::optional<std::string>& input,
                     const std::string& result_file, const std::string& console = "");

// `count` distinct entries "n<number>x<i>@team<k>", one per line, in lists of
// `per_team` teammates as exported lists hold them: the input of the
// end-to-end benchmarks.
std::string generated_entries(int count, int per_team);

// `s` with every line feed written as carriage return and line feed, as the
// programs' result files hold it.
std::string crlf(const std::string& s);

// Creates or replaces the file at `path` with `content`; throws when it cannot
// be written, which fails the test.
void write_file(const std::string& path, const std::string& content);

// Reads a whole file; nullopt when it cannot be opened.
std::optional<std::string> slurp(const std::string& path);

}  // namespace testing_support
