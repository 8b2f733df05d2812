// rostersplit's components driven directly: what the walk hands on, and what
// splitting does when the tree changes between the walk and the open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testing/run_tool.h"
#include "tools/rostersplit/open_regular.h"
#include "tools/rostersplit/reporter.h"
#include "tools/rostersplit/splitter.h"
#include "tools/rostersplit/walk.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using Files = std::map<std::string, std::string>;
using Step = std::function<void(const fs::path&)>;
using testing_support::write_file;

// Makes `a` a list of one line.
void write_list(const fs::path& a) { write_file(a.string(), "Ann@Red\n"); }

// What a run told its user.
struct Record : brannoc::Reporter {
  std::string reports;
  std::vector<std::string> problems;  // "<path>: <problem>"
  bool lost = false;

  void report(std::string_view line) override { reports += line; }
  void problem(std::string_view path, std::string_view what, bool l) override {
    problems.push_back(std::string(path) + ": " + std::string(what));
    lost = lost || l;
  }
};

// Team file names are relative to the working directory, so the runs below
// work from inside the test's directory.
class InDir {
 public:
  explicit InDir(const std::string& dir) : back_(fs::current_path()) { fs::current_path(dir); }
  ~InDir() { fs::current_path(back_); }

 private:
  fs::path back_;
};

// Both passes over `d` as the program makes them, with `before_open` called
// on each list the walk hands on, before the list is opened.
Record split_tree(const TempDir& d, const Step& before_open = nullptr) {
  InDir in(d.path());
  Record out;
  brannoc::Splitter splitter(out);
  const fs::path cwd = fs::current_path();
  if (!splitter.clean_up(cwd)) return out;
  brannoc::walk(cwd, out, [&](const fs::path& list) {
    if (before_open) before_open(list);
    splitter.split(list);
  });
  return out;
}

// The regular files of the working directory (not below it) whose name ends
// in ".out", with their content.
Files team_files(const TempDir& d) {
  Files out;
  for (const fs::directory_entry& e : fs::directory_iterator(d.path())) {
    const std::string name = e.path().filename().string();
    std::error_code ec;
    if (name.ends_with(".out") && e.is_regular_file(ec)) out[name] = *d.read(name);
  }
  return out;
}

std::string cwd_of(const TempDir& d) { return fs::canonical(d.path()).string(); }

std::string report(const TempDir& d, const std::string& rel, const std::string& team,
                   const std::string& result = "OK") {
  return "\"" + cwd_of(d) + "/" + rel + "\" " + team + " " + result + "\n";
}

// One rule for entries that are no regular file or stop being one: an entry
// that is no regular file when the walk looks at it is passed over; a list
// that was one and then cannot be opened or read is a loss.
TEST(RostersplitParts, ListThatChangesOrIsNoRegularFile) {
  struct Case {
    const char* what;
    Step set_up;       // makes "a.txt" in the directory
    Step change;       // applied to "a.txt" between the walk and its open
    bool handed_on;    // the walk hands "a.txt" on
    std::string problem;  // about "a.txt", empty for none; any problem is a loss
  } cases[] = {
      {"plain list deleted during the run",
       write_list,
       [](const fs::path& a) { fs::remove(a); }, true, "cannot open: No such file or directory"},
      {"linked list whose target is deleted during the run",
       [](const fs::path& a) {
         write_file((a.parent_path() / "target.dat").string(), "Ann@Red\n");
         fs::create_symlink("target.dat", a);
       },
       [](const fs::path& a) { fs::remove(a.parent_path() / "target.dat"); }, true,
       "cannot open: No such file or directory"},
      {"dangling link from the start", [](const fs::path& a) { fs::create_symlink("nowhere.dat", a); },
       nullptr, false, ""},
      {"link loop", [](const fs::path& a) { fs::create_symlink("a.txt", a); }, nullptr, false, ""},
      {"FIFO put in place of the list",
       write_list,
       [](const fs::path& a) {
         fs::remove(a);
         ASSERT_EQ(mkfifo(a.c_str(), 0600), 0);
       },
       true, "cannot open: not a regular file"},
      {"directory put in place of the list",
       write_list,
       [](const fs::path& a) {
         fs::remove(a);
         fs::create_directory(a);
       },
       true, "cannot open: not a regular file"},
      {"FIFO from the start", [](const fs::path& a) { ASSERT_EQ(mkfifo(a.c_str(), 0600), 0); }, nullptr,
       false, ""},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.write("b.txt", "Bob@Blue\n");  // the run goes on with the other lists
    const fs::path a = fs::path(cwd_of(d)) / "a.txt";
    c.set_up(a);
    bool handed_on = false;
    const Record r = split_tree(d, [&](const fs::path& list) {
      if (list != a) return;
      handed_on = true;
      if (c.change) c.change(list);
    });
    EXPECT_EQ(handed_on, c.handed_on) << c.what;
    std::vector<std::string> problems;
    if (!c.problem.empty()) problems.push_back(a.string() + ": " + c.problem);
    EXPECT_EQ(r.problems, problems) << c.what;
    EXPECT_EQ(r.lost, !c.problem.empty()) << c.what;
    EXPECT_EQ(r.reports, report(d, "b.txt", "Blue")) << c.what;
    EXPECT_EQ(team_files(d), (Files{{"Blue.out", "Bob@Blue\n"}})) << c.what;
  }
}

// A list that is its own team file would be read while it grows.  It gets
// "Failed" and nothing is appended; that is no loss.
TEST(RostersplitParts, ListThatIsItsOwnTeamFile) {
  struct Case {
    const char* what;
    Files files;                    // before the run
    Step link;                      // makes "x.txt" in the directory
    std::vector<std::string> lists;  // split in this order
    std::string team;               // of "x.txt"
    Files after;
  } cases[] = {
      {"symbolic link of .out", {{".out", "Ann@\n"}},
       [](const fs::path& x) { fs::create_symlink(".out", x); }, {"x.txt"}, "", {{".out", "Ann@\n"}}},
      {"hard link of .out", {{".out", "Ann@\n"}},
       [](const fs::path& x) { fs::create_hard_link(x.parent_path() / ".out", x); }, {"x.txt"}, "",
       {{".out", "Ann@\n"}}},
      {"link to the team file an earlier list created", {{"a.txt", "Ann@Red\n"}},
       [](const fs::path& x) { fs::create_symlink("Red.out", x); }, {"a.txt", "x.txt"}, "Red",
       {{"Red.out", "Ann@Red\n"}}},
  };
  for (const Case& c : cases) {
    TempDir d;
    for (const auto& [name, content] : c.files) d.write(name, content);
    const fs::path dir = cwd_of(d);
    c.link(dir / "x.txt");
    InDir in(d.path());
    Record r;
    brannoc::Splitter splitter(r);
    for (const std::string& list : c.lists) splitter.split(dir / list);
    std::string reports;
    for (const std::string& list : c.lists) {
      if (list != "x.txt") reports += report(d, list, "Red");
    }
    reports += report(d, "x.txt", c.team, "Failed");
    EXPECT_EQ(r.reports, reports) << c.what;
    EXPECT_EQ(r.problems, std::vector<std::string>{(dir / "x.txt").string() + ": team file not opened: " +
                                                   c.team + ".out is the input file itself"})
        << c.what;
    EXPECT_FALSE(r.lost) << c.what;
    EXPECT_EQ(team_files(d), c.after) << c.what;
  }
}

// What the opening of lists and team files refuses, without waiting for a
// FIFO's other end and without following a link it must not follow.
TEST(RostersplitParts, OpenRegularRefusesAllButRegularFiles) {
  constexpr int kAppend = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW;
  struct Case {
    const char* what;
    const char* name;
    int flags;
    std::string why;  // empty: opened
  } cases[] = {
      {"regular file read", "file", O_RDONLY, ""},
      {"regular file appended to", "file", kAppend, ""},
      {"new file appended to", "new", kAppend, ""},
      {"FIFO read", "fifo", O_RDONLY, "not a regular file"},
      {"FIFO without reader appended to", "fifo", kAppend, "No such device or address"},
      {"directory read", "dir", O_RDONLY, "not a regular file"},
      {"device read", "/dev/null", O_RDONLY, "not a regular file"},
      {"device appended to", "/dev/null", kAppend, "not a regular file"},
      {"symbolic link not followed", "link", kAppend, "Too many levels of symbolic links"},
      {"missing file read", "new", O_RDONLY, "No such file or directory"},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.write("file", "x\n");
    d.write("outside/target", "kept\n");
    ASSERT_EQ(mkfifo((d.path() + "/fifo").c_str(), 0600), 0);
    fs::create_directory(d.path() + "/dir");
    fs::create_symlink(d.path() + "/outside/target", d.path() + "/link");
    const std::string path = c.name[0] == '/' ? c.name : d.path() + "/" + c.name;
    brannoc::FileId id;
    std::string why;
    const int fd = brannoc::open_regular(path.c_str(), c.flags, 0666, &id, &why);
    if (c.why.empty()) {
      ASSERT_GE(fd, 0) << c.what << ": " << why;
      EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << c.what;
      struct stat st;
      ASSERT_EQ(stat(path.c_str(), &st), 0) << c.what;
      EXPECT_TRUE(id == (brannoc::FileId{st.st_dev, st.st_ino})) << c.what;
      close(fd);
    } else {
      EXPECT_EQ(fd, -1) << c.what;
      EXPECT_EQ(why, c.why) << c.what;
    }
    EXPECT_EQ(*d.read("outside/target"), "kept\n") << c.what;
  }
}

}  // namespace
