/*
 * Checks the bounded queue's order, blocking and closing with real threads. Calls expected to
 * block run in a Background, which starts them at once and reports through done() whether they
 * have returned. A blocking test sleeps for kBlockWindow, sees that the call is still pending,
 * then unblocks it from the test's own thread and collects its return value with join().
 */
#include "rating/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rating {
namespace {

// How long a thread is given to show that it does not return.  A blocked
// call stays blocked however long we wait; this only bounds the test's time.
constexpr auto kBlockWindow = std::chrono::milliseconds(50);

// Runs `call` in a thread; done() tells whether it has returned.
class Background {
 public:
  template <typename F>
  explicit Background(F call)
      : thread_([this, call] {
          result_ = call();
          done_ = true;
        }) {}
  ~Background() {
    if (thread_.joinable()) thread_.join();
  }
  bool done() const { return done_; }
  // Callable once: a second join on the same std::thread throws. Reading result_ after the join
  // needs no lock, because the thread has finished by then.
  int join() {
    thread_.join();
    return result_;
  }

 private:
  std::atomic<bool> done_{false};
  int result_ = 0;
  // Declared last because members are initialised in this order: the thread starts during
  // construction and writes result_ and done_, which must already exist.
  std::thread thread_;
};

TEST(TaskQueue, FirstInFirstOutAcrossManyRounds) {
  QData q;
  queue_init(q);
  // Rounds of different lengths wrap the slot index around many times.
  int next_add = 0, next_get = 0;
  for (int round = 0; round < 12; ++round) {
    // Rounds add 1, 2, 3, 4, 1, ... tasks, never more than the slots, so this single thread cannot
    // block itself. After 12 rounds head and tail both stand at 30.
    const int n = 1 + round % kQueueSlots;
    for (int k = 0; k < n; ++k, ++next_add) ASSERT_EQ(queue_add(q, TaskData{next_add, 100 * next_add}), 0);
    for (int k = 0; k < n; ++k, ++next_get) {
      TaskData t{-5, -5};
      ASSERT_EQ(queue_get(q, &t), 0);
      EXPECT_EQ(t.id, next_get) << "round " << round;
      EXPECT_EQ(t.first, 100 * next_get) << "round " << round;
    }
  }
  EXPECT_EQ(q.head, next_get);
  EXPECT_EQ(q.tail, next_add);
}

TEST(TaskQueue, AddBlocksWhileFourTasksWait) {
  QData q;
  queue_init(q);
  for (int k = 0; k < kQueueSlots; ++k) ASSERT_EQ(queue_add(q, TaskData{k, 0}), 0);
  Background add([&q] { return queue_add(q, TaskData{kQueueSlots, 0}); });
  std::this_thread::sleep_for(kBlockWindow);
  EXPECT_FALSE(add.done()) << "an add into a full queue returned";
  TaskData t;
  ASSERT_EQ(queue_get(q, &t), 0);
  EXPECT_EQ(t.id, 0);
  // The take freed slot 0, so the waiting add stores id 4 there (tail 4 % 4). Joining first
  // ensures it is queued before the loop takes ids 1 to 4.
  EXPECT_EQ(add.join(), 0);
  for (int k = 1; k <= kQueueSlots; ++k) {
    ASSERT_EQ(queue_get(q, &t), 0);
    EXPECT_EQ(t.id, k);
  }
}

TEST(TaskQueue, GetBlocksWhileNoTaskWaits) {
  QData q;
  queue_init(q);
  TaskData got{-1, -1};
  Background get([&q, &got] { return queue_get(q, &got); });
  std::this_thread::sleep_for(kBlockWindow);
  EXPECT_FALSE(get.done()) << "a take from an empty open queue returned";
  ASSERT_EQ(queue_add(q, TaskData{7, 700}), 0);
  EXPECT_EQ(get.join(), 0);
  EXPECT_EQ(got.id, 7);
  EXPECT_EQ(got.first, 700);
}

TEST(TaskQueue, ClosedQueueRefusesAddsAndHandsOutWhatItHolds) {
  QData q;
  queue_init(q);
  ASSERT_EQ(queue_add(q, TaskData{0, 0}), 0);
  ASSERT_EQ(queue_add(q, TaskData{1, 100}), 0);
  queue_close(q);
  EXPECT_EQ(queue_add(q, TaskData{2, 200}), -1) << "two slots are free, but the queue is closed";
  TaskData t;
  ASSERT_EQ(queue_get(q, &t), 0);
  EXPECT_EQ(t.id, 0);
  ASSERT_EQ(queue_get(q, &t), 0);
  EXPECT_EQ(t.id, 1);
  EXPECT_EQ(queue_get(q, &t), -1);
  EXPECT_EQ(queue_get(q, &t), -1);
}

TEST(TaskQueue, CloseWakesEveryWaiter) {
  QData empty;
  queue_init(empty);
  std::vector<std::unique_ptr<Background>> takers;
  TaskData sink[3];
  for (int k = 0; k < 3; ++k) {
    takers.push_back(std::make_unique<Background>([&empty, &sink, k] { return queue_get(empty, &sink[k]); }));
  }
  QData full;
  queue_init(full);
  for (int k = 0; k < kQueueSlots; ++k) ASSERT_EQ(queue_add(full, TaskData{k, 0}), 0);
  Background adder([&full] { return queue_add(full, TaskData{9, 0}); });

  // Gives the threads time to reach their waits. One that arrives after the close returns -1 too,
  // so a slow start cannot fail the test.
  std::this_thread::sleep_for(kBlockWindow);
  queue_close(empty);
  queue_close(full);
  for (auto& t : takers) EXPECT_EQ(t->join(), -1);
  EXPECT_EQ(adder.join(), -1);
}

}  // namespace
}  // namespace rating
