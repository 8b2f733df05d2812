// The loop shared by the programs that write one result line per entry.
//
// It binds "input.txt" and the result file, reads the entries, splits each at
// its last "@", decodes it and hands it to the program's per-entry work, which
// writes its result; every way the run can go wrong becomes a message on
// standard error and an exit status.  The result file is created at the first
// entry, or at a clean end of an input without entries, so a run that reads
// nothing leaves an earlier result untouched.
//
// The entries are read on the calling thread in chunks; the decoding and the
// per-entry work run on worker threads, one per core, each chunk into a text
// buffer of its own, and the buffers are written in input order: the result
// file and the progress lines are those of a one-by-one run.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/decode_entries.h"
#include "engine/entry.h"
#include "platform/text_stream.h"
#include "program/input_file.h"
#include "program/ordered_pool.h"
#include "program/read_chunk.h"
#include "program/result_file.h"

namespace program {

// Entries read, and their results formatted, by a worker.
struct LineChunk {
  LineChunk() { out.collect(); }
  ReadChunk read;
  platform::TextWriter out;
};

// Runs the per-entry loop on `threads` threads.  `make_work()` gives one
// worker's per-entry work, a callable `work(engine::DecodedEntry&,
// platform::TextWriter&)` that writes the result of one decoded entry; each
// worker calls only its own, so scratch space inside it needs no lock.  Every
// 1000th turn of the loop writes "cnt=<turn>" to standard error before it
// reads.  Returns the exit status: 0 after the whole input, 1 when the input
// could not be opened or read, held an over-long entry, or the result could
// not be created or written.  When it cannot be created, the rest of the
// input is not read: nothing could come of it.
template <typename MakeWork>
int run_line_program(const char* program, const char* result_file, MakeWork&& make_work,
                     int threads = all_cores()) {
  platform::TextReader in;
  if (!open_input(program, in)) return 1;
  engine::EntryReader reader(in, engine::EntryReader::Separators::lines, kInputFile);

  using Work = decltype(make_work());
  struct Worker {
    engine::DecodeState state;
    Work work;
  };
  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < threads; ++i) workers.push_back(std::unique_ptr<Worker>(new Worker{{}, make_work()}));
  auto ring = make_ring<LineChunk>(threads, [] { return std::make_unique<LineChunk>(); });

  ResultFile result(result_file);
  long tot_cnt = 0;
  engine::ReadStatus status = engine::ReadStatus::end;
  bool stopped = false;  // the result file could not be created
  run_in_order(
      threads, ring,
      [&](LineChunk& c) {
        const bool more = fill_chunk(reader, c.read, [&tot_cnt] {
          if (++tot_cnt % 1000 == 0) std::fprintf(stderr, "cnt=%ld\n", tot_cnt);
        });
        status = c.read.status;
        return more;
      },
      [&](int id, LineChunk& c) {
        Worker& w = *workers[static_cast<std::size_t>(id)];
        c.out.clear_collected();
        engine::decode_read(w.state, c.read.entries(), [&](engine::DecodedEntry& e) { w.work(e, c.out); });
        c.out.flush();
      },
      [&](LineChunk& c) {
        if (c.read.count == 0) return true;
        platform::TextWriter* out = result.writer();
        if (out == nullptr) {
          stopped = true;  // close() reports why
          return false;
        }
        out->write_collected(c.out.collected());
        return true;
      });

  int exit_status = 0;
  if (!stopped && status != engine::ReadStatus::end) {
    std::fprintf(stderr, "%s: %s\n", program, reader.describe(status).c_str());
    exit_status = 1;
  }
  std::string err;
  if (!result.close(!stopped && status == engine::ReadStatus::end, &err)) {
    std::fprintf(stderr, "%s: %s\n", program, err.c_str());
    exit_status = 1;
  }
  return exit_status;
}

}  // namespace program
