// The worker phase of the threaded rater: one producer and a number of
// consumer threads on a task queue.
//
// The producer cuts the stored entries into tasks of 100 consecutive entries
// and queues them.  Each consumer takes tasks until the queue is closed and
// empty, runs its per-entry work on every entry of a task, and writes a
// progress line after every hundredth task.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rating/task_queue.h"
#include "rating/thread_start.h"

namespace rating {

inline constexpr int kProgressTasks = 100;  // a progress line after tasks 0, 100, 200, ...

// The producer's body: queues tasks 0, 1, ... covering entries 0 .. tot_1 - 1
// (task k starts at entry 100 k), then closes the queue.  A refused task is
// reported on `log` ("task<k> failed to create!" and four lines of "!") and
// keeps its number.
void producer(QData& q, std::int32_t tot_1, std::FILE* log);

// A consumer's per-entry work that keeps the output of a task and hands it
// over at the task's end, under the output lock.
template <typename Search>
concept HandsOver = requires(Search& s) { s.hand_over(); };

// The consumer's body: takes tasks until the queue is closed and empty and
// calls search(o) for every entry o of each task, in index order.  At the end
// of each task, holding Mutex_Lock, the lock that also guards the result
// output, it calls search.hand_over() where the search has one (one lock per
// task for a task's output), and after each task whose id is a multiple of
// 100 it writes "task <id> finished, i=<o>" on `log`, o being the index after
// the task's last entry.
// `search` is the consumer's own working storage; it is released by its owner
// once this returns.
template <typename Search>
void consumer(QData& q, std::int32_t tot_1, std::mutex& Mutex_Lock, std::FILE* log, Search& search) {
  TaskData task;
  while (queue_get(q, &task) == 0) {
    // The producer only creates tasks that start inside the list, so the first
    // entry of a task is searched unconditionally.
    std::int32_t o = task.first;
    do {
      search(o);
      ++o;
    } while (o != tot_1 && o != task.first + kTaskEntries);
    const bool progress = task.id % kProgressTasks == 0;
    if (HandsOver<Search> || progress) {
      std::lock_guard<std::mutex> lock(Mutex_Lock);
      if constexpr (HandsOver<Search>) search.hand_over();
      if (progress) std::fprintf(log, "task %d finished, i=%d\n", task.id, o);
    }
  }
}

// The worker phase: with the queue initialised, starts the producer, then
// `consumers` consumer threads one after the other, and joins them in the
// same order.  Each consumer calls make_search() once, in its own thread, for
// its working storage; make_search must therefore be callable from several
// threads at once.
//
// When a thread cannot be started, the starting stops there and the function
// returns false with *err saying which thread failed, after every thread that
// did start has been joined.  The consumers that started still take every
// task, so every entry is handed to one of them; when none started, the queue
// is closed so that the producer ends, and its refused tasks are reported as
// it reports any refused task.  When the producer itself cannot start, no
// consumer is started.
template <typename MakeSearch>
bool run_worker_phase(QData& q, std::int32_t tot_1, int consumers, std::mutex& Mutex_Lock, std::FILE* log,
                      const MakeSearch& make_search, std::string* err, StartThread start = start_thread) {
  std::string why;
  std::thread ptid;
  if (!start(&ptid, [&q, tot_1, log] { producer(q, tot_1, log); }, &why)) {
    *err = "cannot start the producer thread: " + why;
    return false;
  }
  std::vector<std::thread> ctid(static_cast<std::size_t>(consumers));
  int started = 0;
  bool ok = true;
  for (; started < consumers; ++started) {
    auto body = [&q, tot_1, &Mutex_Lock, log, &make_search] {
      auto search = make_search();
      consumer(q, tot_1, Mutex_Lock, log, search);
    };
    if (!start(&ctid[static_cast<std::size_t>(started)], body, &why)) {
      ok = false;
      *err = "cannot start consumer thread " + std::to_string(started + 1) + " of " + std::to_string(consumers) +
             ": " + why;
      break;
    }
  }
  if (started == 0) queue_close(q);
  ptid.join();
  for (int i = 0; i < started; ++i) ctid[static_cast<std::size_t>(i)].join();
  return ok;
}

}  // namespace rating
