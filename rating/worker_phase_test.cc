/*
 * Drives the worker phase with real threads and checks what it leaves behind: per-entry counts,
 * progress lines and queue counters. The search given to the consumers does nothing but record
 * into a tally shared by the threads, so a lost, repeated or reordered entry shows there after the
 * join. Log text is gathered in memory and read once the threads have ended. Two further tests
 * close the queue early or let a chosen thread start fail, to pin the messages and what still gets
 * searched.
 */
#include "rating/worker_phase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace rating {
namespace {

// A FILE* that collects what is written to it.
class Log {
 public:
  Log() : f_(open_memstream(&buf_, &len_)) {}
  // Closing comes first because the stream may still write to the buffer until then;
  // open_memstream leaves freeing the buffer to the caller.
  ~Log() {
    if (f_ != nullptr) std::fclose(f_);
    std::free(buf_);
  }
  std::FILE* file() { return f_; }
  std::string text() {
    // buf_ and len_ are only brought up to date by a flush or a close.
    std::fflush(f_);
    return std::string(buf_, len_);
  }

 private:
  // Both must stay declared before f_: members are initialised in this order, so with f_ first
  // these initialisers would wipe what open_memstream had stored.
  char* buf_ = nullptr;
  std::size_t len_ = 0;
  std::FILE* f_;
};

// The per-entry work of a consumer in these tests: counts every entry and
// remembers which entry the same consumer searched just before it.
struct Tally {
  // Sized once here, since a vector of atomics cannot grow: atomics can be neither copied nor
  // moved.
  explicit Tally(int n) : hits(static_cast<std::size_t>(n)), before(static_cast<std::size_t>(n)) {}
  std::vector<std::atomic<int>> hits;
  // Holds -1 for the first entry a consumer searches.
  std::vector<std::atomic<int>> before;
};

struct CountingSearch {
  Tally* tally;
  // Needs no atomic: make_search runs once in each consumer thread, so every consumer has its own
  // copy.
  int previous = -1;
  void operator()(std::int32_t o) {
    tally->hits[static_cast<std::size_t>(o)]++;
    tally->before[static_cast<std::size_t>(o)] = previous;
    previous = o;
  }
};

struct PhaseCase {
  int entries;
  std::set<std::string> progress;  // the consumers' lines, in any order
};

// Task 0 ends at 100 or at the list's end. With 150 entries task 1 reports nothing; with 10'001,
// task 100 holds the single entry 10'000 and ends at i=10001.
const PhaseCase kPhaseCases[] = {
    {0, {}},
    {1, {"task 0 finished, i=1\n"}},
    {150, {"task 0 finished, i=100\n"}},
    {10'001, {"task 0 finished, i=100\n", "task 100 finished, i=10001\n"}},
};

// Keeps the line feed on each line and needs one at the end of the text. A set, because consumers
// finish in varying order; a repeated line counts once.
std::set<std::string> lines_of(const std::string& text) {
  std::set<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.insert(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

void expect_every_entry_once_in_task_order(const Tally& tally, const std::string& what) {
  for (std::size_t o = 0; o < tally.hits.size(); ++o) {
    ASSERT_EQ(tally.hits[o], 1) << what << ", entry " << o;
    // Inside a task the entries come in index order from one consumer.
    if (o % kTaskEntries != 0) {
      // The first entry of a task is exempt: what its consumer searched before depends on which
      // task it took last.
      ASSERT_EQ(tally.before[o], static_cast<int>(o) - 1) << what << ", entry " << o;
    }
  }
}

TEST(WorkerPhase, EveryEntryOnceAndTheProgressLines) {
  for (const PhaseCase& c : kPhaseCases) {
    // Thirty consumers outnumber the tasks of the three smaller cases, so some find the queue
    // closed without getting any work.
    for (int consumers : {1, 4, 30}) {
      const std::string what = std::to_string(c.entries) + " entries, " + std::to_string(consumers) + " consumers";
      QData q;
      queue_init(q);
      std::mutex out_lock;
      Tally tally(c.entries);
      Log log;
      std::string err;
      const bool ok = run_worker_phase(
          q, c.entries, consumers, out_lock, log.file(), [&tally] { return CountingSearch{&tally}; }, &err);
      ASSERT_TRUE(ok) << what << ": " << err;
      expect_every_entry_once_in_task_order(tally, what);
      const std::string text = log.text();
      EXPECT_EQ(lines_of(text), c.progress) << what;
      EXPECT_EQ(text.find("failed"), std::string::npos) << what;
      // Tasks rounded up: 150 entries give (150 + 99) / 100 = 2, and 0 entries give 0. Equal head
      // and tail mean every queued task was taken.
      EXPECT_EQ(q.tail, (c.entries + kTaskEntries - 1) / kTaskEntries) << what;
      EXPECT_EQ(q.head, q.tail) << what;
    }
  }
}

TEST(WorkerPhase, RefusedTasksKeepTheirNumbers) {
  QData q;
  queue_init(q);
  // Closed before the producer runs, so each of its three tasks (entries 0, 100 and 200) is
  // refused.
  queue_close(q);
  Log log;
  producer(q, 250, log.file());
  EXPECT_EQ(log.text(),
            "task0 failed to create!\n!\n!\n!\n!\ntask1 failed to create!\n!\n!\n!\n!\n"
            "task2 failed to create!\n!\n!\n!\n!\n");
}

// A thread starter that fails at its n-th call (the producer is call 1).
int starts_before_failure = 0;
// Counts down before testing, so a value of 1 fails the first call. Later calls go below zero and
// succeed, hence each case sets the counter anew.
bool failing_start(std::thread* thread, std::function<void()> body, std::string* err) {
  if (--starts_before_failure == 0) {
    *err = "no more threads";
    return false;
  }
  return start_thread(thread, std::move(body), err);
}

TEST(WorkerPhase, ThreadsThatCannotStart) {
  struct Case {
    int failing_call;
    const char* message;
    // True once at least one consumer has started, as it then takes all ten tasks alone if need
    // be.
    bool all_rated;
  } cases[] = {
      {1, "cannot start the producer thread: no more threads", false},
      {2, "cannot start consumer thread 1 of 4: no more threads", false},
      {4, "cannot start consumer thread 3 of 4: no more threads", true},
  };
  constexpr int kEntries = 1'000;
  for (const Case& c : cases) {
    QData q;
    queue_init(q);
    std::mutex out_lock;
    Tally tally(kEntries);
    Log log;
    std::string err;
    starts_before_failure = c.failing_call;
    const bool ok = run_worker_phase(
        q, kEntries, 4, out_lock, log.file(), [&tally] { return CountingSearch{&tally}; }, &err, failing_start);
    EXPECT_FALSE(ok) << c.message;
    EXPECT_EQ(err, c.message);
    int rated = 0;
    for (const auto& h : tally.hits) rated += h;
    if (c.all_rated) {
      expect_every_entry_once_in_task_order(tally, c.message);
      // Checked only here: with no consumer, the log may also hold refused tasks, depending on how
      // far the producer got before the queue closed.
      EXPECT_EQ(lines_of(log.text()), std::set<std::string>{"task 0 finished, i=100\n"}) << c.message;
    } else {
      EXPECT_EQ(rated, 0) << c.message;
    }
  }
}

}  // namespace
}  // namespace rating
