// The bounded task queue between the producer and the consumer threads of the
// threaded rater.
//
// A queue of four slots keeps the producer at most four tasks ahead of the
// consumers.  A task costs one lock for the add and one for the take,
// negligible against the hundred searches it carries.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace rating {

inline constexpr int kQueueSlots = 4;       // tasks the queue holds at most
inline constexpr int kTaskEntries = 100;    // entries per task

// One task: entries first .. first + 99 of the stored list, cut off at its end.
struct TaskData {
  std::int32_t id;     // 0, 1, 2, ... in the order the producer creates them
  std::int32_t first;  // index of the task's first entry
};

// A first-in first-out queue of at most four tasks.
//
// Thread-safe through the queue_* functions only: mutex_lock guards every
// other field.  Consumers wait on GET for a task, the producer waits on ADD
// for a free slot.  head and tail count the tasks taken and added since
// queue_init and only grow; the queue holds tail - head tasks, the next taken
// sits in slot head % 4, the next added goes to slot tail % 4.
struct QData {
  TaskData buf[kQueueSlots] = {};
  std::int32_t head = 0;
  std::int32_t tail = 0;
  std::int32_t closed = 0;  // 1 once queue_close ran
  std::mutex mutex_lock;
  std::condition_variable GET;  // a task is available
  std::condition_variable ADD;  // a slot is free
};

// Makes the queue empty and open.
// REQUIRES: no thread uses the queue.
void queue_init(QData& q);

// Adds a task: 0 when added, -1 when the queue is closed (even with a free
// slot).  Blocks while four tasks wait.
int queue_add(QData& q, TaskData task);

// Takes the oldest task into *task: 0 when taken, -1 when the queue is closed
// and empty.  Blocks while the queue is empty and open.  Tasks queued before
// the close are all handed out before any take returns -1.
int queue_get(QData& q, TaskData* task);

// Closes the queue and wakes every waiting thread.
void queue_close(QData& q);

}  // namespace rating
