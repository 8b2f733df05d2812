// rostersplit end to end: the real program in a fresh working directory.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/run_tool.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;
using Files = std::map<std::string, std::string>;

using namespace std::string_literals;  // "..."s keeps NUL bytes

// The working directory as the program sees it (symbolic links resolved).
std::string cwd_of(const TempDir& d) { return fs::canonical(d.path()).string(); }

// The report line for the input `rel` (relative to the working directory).
std::string report(const TempDir& d, const std::string& rel, const std::string& team,
                   const std::string& result = "OK") {
  // The path goes in as it stands, without escaping, so this suits only names free of quotes and
  // backslashes. An empty team leaves two blanks in a row: `"<dir>/f.txt"  OK`.
  return "\"" + cwd_of(d) + "/" + rel + "\" " + team + " " + result + "\n";
}

// Every regular file of the working directory (not below it) whose name ends
// in ".out", with its content.
Files team_files(const TempDir& d) {
  // A map sorts by name, so comparing two results doesn't depend on the order in which the
  // directory was listed.
  Files out;
  for (const fs::directory_entry& e : fs::directory_iterator(d.path())) {
    const std::string name = e.path().filename().string();
    // The length test comes first because `name.size() - 4` would wrap around for a shorter name.
    // A suffix comparison is used rather than `extension()`, which is empty for the name ".out",
    // the empty team's file. A directory such as "dir.out" is left out.
    if (e.is_regular_file() && name.size() >= 4 && name.compare(name.size() - 4, 4, ".out") == 0)
      out[name] = *d.read(name);
  }
  return out;
}

// Every path below the directory, for checking that nothing else appeared.
std::vector<std::string> tree(const std::string& root) {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
    out.push_back(fs::relative(e.path(), root).string());
  // Directory iteration has no specified order, so the paths are sorted to let two snapshots be
  // compared directly.
  std::sort(out.begin(), out.end());
  return out;
}

// Runs the program in `d` and checks that standard output stayed empty, so each test using it gets
// that check. Judging the exit status and the error text is left to the caller.
RunResult run(const TempDir& d) {
  RunResult r = testing_support::run_in(d, ROSTERSPLIT_EXE);
  EXPECT_EQ(r.out, "") << "nothing goes to standard output";
  return r;
}

// Permission bits stop no root process.  When the tests run as root, the
// cases about them run the program as the unprivileged user nobody on the
// directory handed over to it; `*skip` is set when that is not possible here.
constexpr uid_t kNobody = 65534;

// Hands `d` to nobody, then forks a child that gives up root before it becomes the program. Any
// step of this that can't be done sets `*skip`, and the returned result then means nothing, so
// callers must look at `skip` before they check it. Without root the plain `run` is enough.
RunResult run_unprivileged(const TempDir& d, bool* skip) {
  *skip = false;
  if (geteuid() != 0) return run(d);
  // `lchown` changes a symbolic link itself and not its target, so nothing outside the directory
  // changes owner.
  if (lchown(d.path().c_str(), kNobody, kNobody) != 0) return *skip = true, RunResult{};
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(d.path())) {
    if (lchown(e.path().c_str(), kNobody, kNobody) != 0) return *skip = true, RunResult{};
  }
  // The captured output lives in a directory of its own, so it neither shows up among the files
  // under test nor needs `d` to be writable.
  TempDir io;
  const std::string out = io.path() + "/stdout", err = io.path() + "/stderr";
  const pid_t pid = fork();
  if (pid < 0) return *skip = true, RunResult{};
  if (pid == 0) {
    // The three files are opened and the directory is entered while the child is still root, since
    // nobody may have no access to the output directory. Descriptors that are already open stay
    // usable after the switch.
    const int fd_in = open("/dev/null", O_RDONLY);
    const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0 || chdir(d.path().c_str()) != 0) _exit(125);
    // The user id must go last: once `setuid` has dropped root, the process may no longer change
    // its groups or its group id.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(125);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    execl(ROSTERSPLIT_EXE, ROSTERSPLIT_EXE, static_cast<char*>(nullptr));
    // Reached only if `execl` failed. Status 125 stands for a failed set-up throughout the child,
    // and the parent turns it into a skip. `_exit` keeps the forked copy of the test process from
    // running exit handlers or flushing inherited buffers a second time.
    _exit(125);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult r;
  // A program killed by a signal gives -1, which matches neither of the statuses 0 and 1 that the
  // tests expect.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  if (r.status == 125) return *skip = true, r;
  r.out = testing_support::slurp(out).value_or("");
  r.err = testing_support::slurp(err).value_or("");
  EXPECT_EQ(r.out, "") << "nothing goes to standard output";
  return r;
}

// The ".txt" lists in the order the walk meets them: the platform's listing
// order, each subdirectory entered where it is listed.
std::vector<std::string> walk_order(const TempDir& d) {
  // The result holds only for the directory as it is now, so tests call this before the run, which
  // adds and removes files. A directory named "list.txt" is not listed itself but is still
  // entered, and a dangling link is not a regular file.
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(d.path())) {
    if (e.is_regular_file() && e.path().extension() == ".txt")
      out.push_back(fs::relative(e.path(), d.path()).string());
  }
  return out;
}

// The blank that cuts is the first one after an accepted "@", and the team runs from the last "@"
// before that cut. In "Ann Lee@Red x" the blank at index 3 precedes the "@" at 7 and is kept,
// while the one at 11 ends the line, leaving "Ann Lee@Red" and team "Red".
TEST(Rostersplit, LineRules) {
  struct Case {
    const char* what;
    std::string list;  // content of "a.txt"
    std::string team;  // team text of the first accepted line
    std::string written;
  } cases[] = {
      {"the engine's worked entries", "abc\nabc@def\nbjmi\n", "def", "abc@def\n"},
      {"cut at the blank after the team", "Ann@Red Lv50\n", "Red", "Ann@Red\n"},
      {"line without a blank written whole", "Ann@Red\n", "Red", "Ann@Red\n"},
      {"only the first blank counts", "Ann@Red  Lv50 x\n", "Red", "Ann@Red\n"},
      {"blank before the @ does not cut", "Ann Lee@Red\n", "Red", "Ann Lee@Red\n"},
      {"blank before the @ and after the team", "Ann Lee@Red x\n", "Red", "Ann Lee@Red\n"},
      {"two @ before the blank", "a@b@c d\n", "c", "a@b@c\n"},
      {"two @ without a blank", "a@b@c\n", "c", "a@b@c\n"},
      {"@ after the blank stays in the dropped text", "a@b c@d\n", "b", "a@b\n"},
      {"leading @ then a second @ and a blank", "@x@Blue y\n", "Blue", "@x@Blue\n"},
      {"leading @ directly followed by @", "@@Red\n", "Red", "@@Red\n"},
      {"lines without @ or with @ only at index 0 skipped",
       "no team\n@Red x\n@Red\n@ \n\n\r\nAnn@Red\n", "Red", "Ann@Red\n"},
      {"CR LF line", "Ann@Red\r\nBob@Red x\r\n", "Red", "Ann@Red\nBob@Red\n"},
      {"only one CR is removed", "Ann@Red\r\r\n", "Red\r", "Ann@Red\r\n"},
      {"CR inside a line is an ordinary byte", "An\rn@Red\n", "Red", "An\rn@Red\n"},
      {"lone CR line is empty", "\r\nAnn@Red", "Red", "Ann@Red\n"},
      {"last line without line feed", "Ann@Red\nBob@Red Lv", "Red", "Ann@Red\nBob@Red\n"},
      {"tab and NUL in the name are ordinary bytes", "a\tb\0c@Red\n"s, "Red", "a\tb\0c@Red\n"s},
      {"later lines naming other teams follow the first",
       "junk\nAnn@Red\nBob@Blue x\nCid@ y\nDan\n", "Red", "Ann@Red\nBob@Blue\nCid@\n"},
      {"@ followed by a blank gives the empty team", "Ann@ Red\n", "", "Ann@\n"},
      {"line ending with @ gives the empty team", "Ann@Red@\n", "", "Ann@Red@\n"},
      {"team of UTF-8 text", "小明@红队 Lv9\n", "红队", "小明@红队\n"},
      {"team . and .. are plain names", "a@.\n", ".", "a@.\n"},
      {"team ..", "a@..\n", "..", "a@..\n"},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.write("a.txt", c.list);
    RunResult r = run(d);
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err, report(d, "a.txt", c.team)) << c.what;
    // Comparing the whole map also proves that no other team file appeared: a later "Bob@Blue"
    // line goes into Red.out and must not create Blue.out.
    EXPECT_EQ(team_files(d), (Files{{c.team + ".out", c.written}})) << c.what;
  }
}

TEST(Rostersplit, ListWithoutAcceptedLineWritesNothing) {
  for (const std::string list : {"", "\n\n", "abc\n@Red Lv\n@\n", "no line feed"}) {
    TempDir d;
    d.write("a.txt", list);
    RunResult r = run(d);
    EXPECT_EQ(r.status, 0) << list;
    EXPECT_EQ(r.err, "") << list;
    // The list must be the only path left, so even an empty team file would fail here.
    EXPECT_EQ(tree(d.path()), std::vector<std::string>{"a.txt"}) << list;
  }
}

TEST(Rostersplit, ListsOfOneTeamAppendInWalkOrder) {
  TempDir d;
  d.write("a.txt", "A1@Red\nA2@Blue\n");
  d.write("b.txt", "B1@Red x\n");
  d.write("c.txt", "C1@Blue\n");
  d.write("sub/d.txt", "D1@Red\n");
  d.write("sub/deeper/e.txt", "E1@Red\r\n");
  d.write("sub/f.txt", "F1@Red\n");
  const Files lines = {{"a.txt", "A1@Red\nA2@Blue\n"}, {"b.txt", "B1@Red\n"},
                       {"c.txt", "C1@Blue\n"},         {"sub/d.txt", "D1@Red\n"},
                       {"sub/deeper/e.txt", "E1@Red\n"}, {"sub/f.txt", "F1@Red\n"}};
  std::string red, err;
  // The expected texts are put together in the order the platform lists the files, as that order
  // differs between systems. If b.txt came before a.txt, Red.out would begin "B1@Red", "A1@Red",
  // "A2@Blue". Only c.txt has Blue on its first accepted line.
  for (const std::string& rel : walk_order(d)) {
    if (rel == "c.txt") {
      err += report(d, rel, "Blue");
    } else {
      red += lines.at(rel);
      err += report(d, rel, "Red");
    }
  }
  RunResult r = run(d);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, err);
  EXPECT_EQ(team_files(d), (Files{{"Red.out", red}, {"Blue.out", "C1@Blue\n"}}));
  // Team files are written in the working directory only.
  EXPECT_FALSE(d.read("sub/Red.out"));
  EXPECT_FALSE(d.read("sub/deeper/Red.out"));
}

TEST(Rostersplit, WhichFilesAreReadAndRemoved) {
  TempDir d;
  d.write("Old.out", "stale\n");          // an earlier run's: removed
  d.write("..out", "stale\n");            // extension ".out": removed
  d.write("Keep.OUT", "kept\n");          // other case: neither removed nor read
  d.write(".out", "earlier empty team\n"); // no extension: kept and appended to
  d.write("sub/Red.out", "kept\n");       // below the working directory: untouched
  d.write("a.TXT", "A@Upper\n");
  d.write(".txt", "B@Dot\n");
  d.write("c.txt.bak", "C@Bak\n");
  d.write("Red.txt", "Ann@Red\n");        // a list named like a team is just a list
  d.write("list.txt/e.txt", "E@Red\n");   // a directory named ".txt" is entered
  d.write("f.txt", "F@\n");
  fs::create_directory(fs::path(d.path()) / "dir.out");
  fs::create_symlink("nowhere.txt", fs::path(d.path()) / "dangling.txt");
  const std::vector<std::string> order = walk_order(d);
  // Both lists feed Red.out, so which one is met first decides the order of its two lines. Both
  // names are in `order`, so comparing the iterators compares their positions.
  const bool list_first = std::find(order.begin(), order.end(), "Red.txt") <
                          std::find(order.begin(), order.end(), "list.txt/e.txt");
  RunResult r = run(d);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string red = list_first ? "Ann@Red\nE@Red\n" : "E@Red\nAnn@Red\n";
  EXPECT_EQ(team_files(d), (Files{{".out", "earlier empty team\nF@\n"}, {"Red.out", red}}));
  EXPECT_EQ(*d.read("Keep.OUT"), "kept\n");
  EXPECT_EQ(*d.read("sub/Red.out"), "kept\n");
  EXPECT_TRUE(fs::is_directory(fs::path(d.path()) / "dir.out"));
  // A list that was read would have its team named in a report line, so the absence of these three
  // teams shows that the files were passed over.
  EXPECT_EQ(r.err.find("Upper"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Dot"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Bak"), std::string::npos) << r.err;
}

TEST(Rostersplit, ReportLineEscapesBackslashesAndQuotes) {
  TempDir d;
  d.write("q\"d\\e/x\"y\\z.txt", "Ann@Red\n");
  RunResult r = run(d);
  EXPECT_EQ(r.status, 0) << r.err;
  // Spelled out by hand because `report` doesn't escape. The directory `q"d\e` must appear as
  // `q\"d\\e`, and the file name likewise.
  EXPECT_EQ(r.err, "\"" + cwd_of(d) + "/q\\\"d\\\\e/x\\\"y\\\\z.txt\" Red OK\n");
  EXPECT_EQ(team_files(d), (Files{{"Red.out", "Ann@Red\n"}}));
}

TEST(Rostersplit, TeamThatIsNoPlainFileNameIsNotOpened) {
  struct Case {
    const char* what;
    std::string team;
  } cases[] = {
      {"slash", "R/ed"},
      {"slash to the parent", "../up"},
      {"absolute path", "/tmp/x"},
      {"backslash", "R\\ed"},
      {"colon", "R:ed"},
      {"NUL byte", "R\0ed"s},
      {"invalid UTF-8", "R\xff"},
      {"overlong UTF-8", "R\xc0\xaf"},
      {"surrogate in UTF-8", "R\xed\xa0\x80"},
      {"cut UTF-8", "R\xe7\xba"},
      {"existing directory", "dir"},
      {"dangling symbolic link", "link"},
  };
  for (const Case& c : cases) {
    TempDir d, outside;
    d.write("a.txt", "Ann@" + c.team + " x\nBob@Blue\n");
    d.write("R/keep", "");  // a folder the slash case would write into
    // The directory and the link are made for every case, though only the last two teams lead to
    // them. They must exist before the `before` snapshot is taken.
    fs::create_directory(fs::path(d.path()) / "dir.out");
    fs::create_symlink(fs::path(outside.path()) / "target", fs::path(d.path()) / "link.out");
    const std::vector<std::string> before = tree(d.path());
    RunResult r = run(d);
    EXPECT_EQ(r.status, 0) << c.what;  // the report line says "Failed"
    // The team is expected byte for byte, NUL and broken UTF-8 included, although the path in the
    // same line is escaped. Only the first line is compared, since the reason follows it.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), report(d, "a.txt", c.team, "Failed")) << c.what;
    EXPECT_NE(r.err.find("team file not opened"), std::string::npos) << c.what << "\n" << r.err;
    // An unchanged tree also shows that "Bob@Blue" opened no Blue.out: when the list's team file
    // fails, its later lines are dropped with it.
    EXPECT_EQ(tree(d.path()), before) << c.what;
    // Opening "link.out" for writing in the ordinary way would create the link's target in this
    // directory.
    EXPECT_EQ(tree(outside.path()), std::vector<std::string>{}) << c.what;
  }
}

TEST(Rostersplit, FailedTeamFileDoesNotStopTheRun) {
  TempDir d;
  d.write("a/bad.txt", "Ann@R/ed\n");
  d.write("b/good.txt", "Bob@Blue\n");
  RunResult r = run(d);
  EXPECT_EQ(r.status, 0);
  // The lines are searched for rather than compared as a whole, because "b" may be listed before
  // "a".
  EXPECT_NE(r.err.find(report(d, "a/bad.txt", "R/ed", "Failed")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(report(d, "b/good.txt", "Blue")), std::string::npos) << r.err;
  EXPECT_EQ(team_files(d), (Files{{"Blue.out", "Bob@Blue\n"}}));
}

TEST(Rostersplit, SecondRunGivesTheSameTeamFiles) {
  TempDir d;
  d.write("a.txt", "A@Red\nB@ x\n");
  d.write("s/b.txt", "C@Red Lv\n");
  d.write("s/c.txt", "D@Blue\n");
  d.write("e.txt", "E@\n");
  RunResult first = run(d);
  Files once = team_files(d);
  RunResult second = run(d);
  Files twice = team_files(d);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(second.status, 0);
  // Equal reports need the same walk order and the same results in both runs, although the second
  // starts with team files already present.
  EXPECT_EQ(first.err, second.err);
  // The empty team's ".out" is never removed and collects both runs.
  EXPECT_EQ(twice[".out"], once[".out"] + once[".out"]);
  once.erase(".out");
  twice.erase(".out");
  // Had the second run not removed the earlier files, each would now hold its lines twice.
  EXPECT_EQ(once, twice);
  // Red and Blue must both be there, so the comparison above can't pass on two empty maps.
  EXPECT_EQ(once.size(), 2u);
}

TEST(Rostersplit, ListThatIsItsOwnTeamFileIsNotRead) {
  // Through the link the list is ".out" itself, which the clean-up keeps;
  // appending to the file being read would never reach its end.
  TempDir d;
  d.write(".out", "Ann@\n");
  // "Ann@" has the empty team, whose file is ".out", and that is exactly where this relative link
  // leads. Input and output are thus one file under two names.
  fs::create_symlink(".out", fs::path(d.path()) / "loop.txt");
  RunResult r = run(d);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), report(d, "loop.txt", "", "Failed"));
  EXPECT_NE(r.err.find("is the input file itself"), std::string::npos) << r.err;
  EXPECT_EQ(*d.read(".out"), "Ann@\n");
}

TEST(Rostersplit, HardLinkOfItsOwnTeamFileIsNotRead) {
  // The clean-up keeps ".out", so a hard link of it is the team file of its
  // own first line.
  TempDir d;
  d.write(".out", "Ann@\n");
  fs::create_hard_link(fs::path(d.path()) / ".out", fs::path(d.path()) / "same.txt");
  RunResult r = run(d);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, report(d, "same.txt", "", "Failed") + "rostersplit: " + cwd_of(d) +
                       "/same.txt: team file not opened: .out is the input file itself\n");
  EXPECT_EQ(*d.read(".out"), "Ann@\n");
}

TEST(Rostersplit, EntryThatIsNoRegularFileIsPassedOver) {
  // Named like lists, but no regular file when the walk looks at them: passed
  // over without a word, and no loss.
  TempDir d;
  const fs::path dir = d.path();
  d.write("b.txt", "Bob@Blue\n");
  fs::create_symlink("nowhere.txt", dir / "dangling.txt");
  fs::create_symlink("loop.txt", dir / "loop.txt");
  fs::create_symlink("pong.txt", dir / "ping.txt");
  fs::create_symlink("ping.txt", dir / "pong.txt");
  fs::create_symlink("b.txt/x", dir / "through_a_file.txt");
  fs::create_directory(dir / "sub");
  fs::create_directory_symlink("sub", dir / "linked_dir.txt");
  ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  // The names in the directory, read without looking through any link.
  const auto names = [&] {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> after = names();
  after.push_back("Blue.out");
  std::sort(after.begin(), after.end());
  RunResult r = run(d);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, report(d, "b.txt", "Blue"));
  EXPECT_EQ(names(), after);
  EXPECT_TRUE(fs::is_empty(dir / "sub"));
  EXPECT_EQ(*d.read("Blue.out"), "Bob@Blue\n");
}

TEST(Rostersplit, UnreadableDirectoryIsReportedAndSkipped) {
  TempDir d;
  d.write("a.txt", "Ann@Red\n");
  d.write("locked/b.txt", "Bob@Red\n");
  const fs::path locked = fs::path(d.path()) / "locked";
  fs::permissions(locked, fs::perms::none);
  bool skip;
  RunResult r = run_unprivileged(d, &skip);
  // Access is restored before the skip and the checks, so that the directory can be deleted
  // whichever way the test ends.
  fs::permissions(locked, fs::perms::owner_all);
  if (skip) GTEST_SKIP() << "running as root, and cannot become an unprivileged user";
  // A directory that can't be listed makes the status 1, whereas a team file that merely can't be
  // opened leaves it 0.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("rostersplit: " + cwd_of(d) + "/locked: cannot list the directory: "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(report(d, "a.txt", "Red")), std::string::npos) << r.err;
  EXPECT_EQ(team_files(d), (Files{{"Red.out", "Ann@Red\n"}}));
}

TEST(Rostersplit, DirectoryBeyondThePathLimitIsReportedAndSkipped) {
  // Root-proof: a directory whose full path exceeds the system's path limit
  // cannot be entered by anyone.  Built level by level relative to its parent.
  TempDir d;
  d.write("a.txt", "Ann@Red\n");
  int fd = open(d.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  const std::string level(200, 'd');
  // Each name has 200 characters, within the usual limit for one name, but 25 levels with their
  // slashes add 25 * 201 = 5025 characters, more than the 4096 that Linux allows for a path.
  // Working from the parent's descriptor keeps every path given to the system short.
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(mkdirat(fd, level.c_str(), 0700), 0);
    const int next = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
  }
  const int f = openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(f, 0);
  ASSERT_EQ(write(f, "Bob@Red\n", 8), 8);
  close(f);
  close(fd);
  RunResult r = run(d);
  EXPECT_EQ(r.status, 1);
  // The path is left out of the search because the level at which listing fails depends on the
  // system and on the length of the working directory's own path.
  EXPECT_NE(r.err.find(": cannot list the directory: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(report(d, "a.txt", "Red")), std::string::npos) << r.err;
  EXPECT_EQ(team_files(d), (Files{{"Red.out", "Ann@Red\n"}}));
}

TEST(Rostersplit, PathThatIsNotUtf8IsReportedAndSkipped) {
  TempDir d;
  d.write("bad\xff.txt", "Ann@Bad\n");
  d.write("good.txt", "Bob@Good\n");
  RunResult r = run(d);
  EXPECT_EQ(r.status, 1);
  // The offending byte is shown as the four characters `\xff`, so the message itself stays
  // readable text.
  EXPECT_NE(r.err.find("rostersplit: " + cwd_of(d) + "/bad\\xff.txt: the path is not valid UTF-8"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(report(d, "good.txt", "Good")), std::string::npos) << r.err;
  EXPECT_EQ(team_files(d), (Files{{"Good.out", "Bob@Good\n"}}));
}

TEST(Rostersplit, TeamFileThatCannotBeRemovedIsNotAppendedTo) {
  TempDir d;
  d.write("Red.out", "earlier run\n");
  d.write("a.txt", "Ann@Red\n");
  // Removing a file needs write permission on its directory, not on the file, so taking that away
  // blocks the clean-up while the lists can still be read.
  fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec);
  bool skip;
  RunResult r = run_unprivileged(d, &skip);
  fs::permissions(d.path(), fs::perms::owner_all);
  if (skip) GTEST_SKIP() << "running as root, and cannot become an unprivileged user";
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("rostersplit: " + cwd_of(d) + "/Red.out: cannot remove"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(report(d, "a.txt", "Red", "Failed")), std::string::npos) << r.err;
  EXPECT_EQ(*d.read("Red.out"), "earlier run\n");
}

TEST(Rostersplit, LocaleThatCannotBeSetUpFallsBackToC) {
  TempDir d;
  d.write("a.txt", "Ann@Red\n");
  const char* old = std::getenv("LC_ALL");
  // The text is copied because `setenv` may invalidate the pointer that `getenv` returned.
  // Afterwards `old` serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("LC_ALL", "xx_NOWHERE.bogus", 1);
  RunResult r = run(d);
  // The variable is put back before the checks, since a failing ASSERT leaves the test at once and
  // later tests would inherit the bogus locale.
  if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
  EXPECT_EQ(r.status, 0);
  const std::string fallback = "Locale 回退到 C: ";
  ASSERT_EQ(r.err.substr(0, fallback.size()), fallback) << r.err;
  const std::size_t eol = r.err.find('\n');
  EXPECT_GT(eol, fallback.size()) << "the error's text follows";
  EXPECT_EQ(r.err.substr(eol + 1), report(d, "a.txt", "Red"));
  EXPECT_EQ(team_files(d), (Files{{"Red.out", "Ann@Red\n"}}));
}

TEST(Rostersplit, LongLinesAndLargeLists) {
  TempDir d;
  const std::string long_name(3 << 20, 'n');  // longer than any read block
  std::string list = long_name + "@Red Lv\n", red = long_name + "@Red\n";
  // Every line here has both a blank to cut at and a CR LF ending, and all 100000 belong in
  // Red.out because the list's first accepted line names Red.
  for (int i = 0; i < 100000; ++i) {
    list += "Name" + std::to_string(i) + "@Blue x\r\n";
    red += "Name" + std::to_string(i) + "@Blue\n";
  }
  d.write("a.txt", list);
  RunResult r = run(d);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, report(d, "a.txt", "Red"));
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing several megabytes of text.
  EXPECT_TRUE(*d.read("Red.out") == red);
}

}  // namespace

TEST(Rostersplit, ClosedStandardOutputAndErrorKeepReportLinesOutOfTeamFiles) {
  TempDir d;
  d.write("a.txt", "A1@Red\nA2@Blue\n");
  RunResult r = testing_support::run_with_output_closed(d, ROSTERSPLIT_EXE);
  EXPECT_EQ(r.status, 0);
  // Without the guard the team file takes descriptor 2 and the report line
  // for a.txt lands in it.
  EXPECT_EQ(team_files(d), (Files{{"Red.out", "A1@Red\nA2@Blue\n"}}));
}
