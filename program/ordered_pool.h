// Work done in chunks on worker threads and handed back in input order.
//
// The calculators' work per entry (decoding, rating, formatting) is
// independent from entry to entry, but reading the input and writing the
// result are sequential, and the result must come out exactly as a
// one-by-one run writes it.  So the calling thread fills chunks (reads a few
// hundred entries), the workers process whole chunks into the chunks' own
// buffers, and the chunks are taken back (written out) strictly in the order
// they were filled, one at a time, by the thread that finds the oldest one
// done.  The calling thread reads, which is the part no thread can share, and
// lends a hand with the work only while every chunk of the ring is in flight.
// A fixed ring of chunks is reused for the whole run: the number in flight is
// capped, and memory stays the same however long the input.
#pragma once

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace program {

// Threads of the calculators: one per core, of the cores the process may run
// on (a run confined to fewer cores, as by taskset, gets as many threads).
inline int all_cores() {
  int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = std::min(cores, std::max(1, CPU_COUNT(&allowed)));
  return cores;
}

// Chunks per worker thread in the ring: enough that a worker finds a filled
// chunk waiting while an older one is still being worked or taken back.
inline constexpr int kChunksPerThread = 16;

// Runs fill, work and take over a ring of chunks until fill reports the
// last chunk or take asks to stop.
//
//   bool fill(Chunk&)           calling thread: fills the chunk; false when it
//                               was the last one (it is still worked and taken)
//   void work(int worker, Chunk&)  one of the threads, 0 <= worker < threads:
//                               may use state of its own indexed by `worker`
//   bool take(Chunk&)           one call at a time, in fill order, on whichever
//                               thread finds the oldest chunk done; false stops the
//                               run: nothing more is filled, and the chunks in
//                               flight are worked but not taken
//
// `chunks` is the ring (at least one chunk); every chunk is filled anew
// before it is worked again.  With `threads` == 1, or when no worker thread
// can be started, everything runs on the calling thread, one chunk at a time;
// otherwise threads - 1 workers run beside it.  When only some can be
// started, the others' share falls to them.
template <typename Chunk, typename Fill, typename Work, typename Take>
void run_in_order(int threads, std::vector<std::unique_ptr<Chunk>>& chunks, Fill&& fill, Work&& work,
                  Take&& take) {
  const std::size_t ring = chunks.size();
  std::mutex m;
  std::condition_variable filled_cv;  // a chunk was filled, or the run ends
  std::condition_variable taken_cv;   // a chunk was taken back, or the run stopped
  std::vector<char> done(ring, 0);
  std::size_t next_fill = 0, next_work = 0, next_take = 0;  // sequence numbers
  bool no_more = false;  // nothing more will be filled
  bool taking = false;   // a worker is taking chunks back
  bool stopped = false;  // take asked to stop

  // Works chunk s, then takes back what is due.  Called with the lock held.
  auto work_and_take = [&](int id, std::unique_lock<std::mutex>& lock) {
    const std::size_t s = next_work++;
    lock.unlock();
    work(id, *chunks[s % ring]);
    lock.lock();
    done[s % ring] = 1;
    // The thread that finds the oldest chunk done, with nobody taking, takes
    // it and every done one after it.  A chunk done meanwhile by another
    // thread is seen on the next turn of this loop.
    while (!taking && !stopped && done[next_take % ring] != 0 && next_take < next_work) {
      taking = true;
      Chunk& c = *chunks[next_take % ring];
      lock.unlock();
      const bool go_on = take(c);
      lock.lock();
      taking = false;
      done[next_take % ring] = 0;
      ++next_take;
      if (!go_on) stopped = true;
      taken_cv.notify_one();
    }
  };
  auto worker_loop = [&](int id) {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      filled_cv.wait(lock, [&] { return next_work < next_fill || no_more; });
      if (next_work == next_fill) return;  // no_more and nothing left
      work_and_take(id, lock);
    }
  };

  // The calling thread is one of the `threads`: it fills, and works a chunk
  // itself while the ring is full.
  std::vector<std::thread> pool;
  if (threads > 1) {
    pool.reserve(static_cast<std::size_t>(threads - 1));
    for (int id = 0; id < threads - 1; ++id) {
      try {
        pool.emplace_back(worker_loop, id);
      } catch (const std::system_error&) {
        break;  // the threads started share the work
      }
    }
  }
  if (pool.empty()) {
    for (bool more = true; more;) {
      Chunk& c = *chunks[0];
      more = fill(c);
      work(0, c);
      if (!take(c)) break;
    }
    return;
  }

  const int self = static_cast<int>(pool.size());
  std::unique_lock<std::mutex> lock(m);
  for (bool more = true; more;) {
    while (next_fill - next_take == ring && next_work < next_fill && !stopped) work_and_take(self, lock);
    taken_cv.wait(lock, [&] { return next_fill - next_take < ring || stopped; });
    if (stopped) break;
    Chunk& c = *chunks[next_fill % ring];
    lock.unlock();
    more = fill(c);
    lock.lock();
    ++next_fill;
    filled_cv.notify_one();
  }
  taken_cv.wait(lock, [&] { return next_take == next_fill || stopped; });
  // After a stop the chunks filled but not started are dropped; those being
  // worked are finished before the threads end.
  next_fill = next_work;
  no_more = true;
  filled_cv.notify_all();
  lock.unlock();
  for (std::thread& t : pool) t.join();
}

// A ring of `threads` * kChunksPerThread chunks (one when single-threaded),
// each made by `make()`.
template <typename Chunk, typename Make>
std::vector<std::unique_ptr<Chunk>> make_ring(int threads, Make&& make) {
  const int n = threads > 1 ? threads * kChunksPerThread : 1;
  std::vector<std::unique_ptr<Chunk>> ring;
  ring.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ring.push_back(make());
  return ring;
}

}  // namespace program
