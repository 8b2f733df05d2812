#include "rating/worker_phase.h"

namespace rating {

void producer(QData& q, std::int32_t tot_1, std::FILE* log) {
  std::int32_t counter = -1;
  // i in 64 bits: stepping past the last task must not overflow.
  for (std::int64_t i = 0; i < tot_1; i += kTaskEntries) {
    ++counter;
    if (queue_add(q, TaskData{counter, static_cast<std::int32_t>(i)}) != 0) {
      std::fprintf(log, "task%d failed to create!\n!\n!\n!\n!\n", counter);
    }
  }
  queue_close(q);
}

}  // namespace rating
