#include "rating/task_queue.h"

namespace rating {

void queue_init(QData& q) {
  q.head = 0;
  q.tail = 0;
  q.closed = 0;
}

// Every wait sits in a loop that tests its condition again after waking, so
// spurious wake-ups and the broadcasts of queue_close are harmless.  The
// signals follow the unlock: a thread woken while the lock is still held would
// only block on it again (with 15 consumers that cost them a tenth of a
// second per 2,000 tasks).
int queue_add(QData& q, TaskData task) {
  std::unique_lock<std::mutex> lock(q.mutex_lock);
  while (q.tail - q.head > kQueueSlots - 1) {
    if (q.closed) return -1;
    q.ADD.wait(lock);
  }
  if (q.closed) return -1;
  q.buf[q.tail % kQueueSlots] = task;
  ++q.tail;
  lock.unlock();
  q.GET.notify_one();
  return 0;
}

int queue_get(QData& q, TaskData* task) {
  std::unique_lock<std::mutex> lock(q.mutex_lock);
  while (q.head >= q.tail) {
    if (q.closed) return -1;
    q.GET.wait(lock);
  }
  *task = q.buf[q.head % kQueueSlots];
  ++q.head;
  lock.unlock();
  q.ADD.notify_one();
  return 0;
}

void queue_close(QData& q) {
  std::lock_guard<std::mutex> lock(q.mutex_lock);
  q.closed = 1;
  q.GET.notify_all();
  q.ADD.notify_all();
}

}  // namespace rating
