// The loop shared by the two pair programs.
//
// Their input is a sequence of entries in which entries 0 and 1, 2 and 3, ...
// are teammates, separated by line feeds or "+".  A reading phase decodes
// every entry once and stores it in a PairList, with the slot it doubles when
// it stands alone; a pair phase then hands every pair to the program's
// per-pair work, which writes its result.  The result file is created only
// for the first pair, or at a clean end of an input without one, so a run
// that reads no pair leaves an earlier result untouched.
//
// Both phases run on worker threads, one per core: the entries are read in
// chunks on the calling thread, decoded on the workers and appended to the
// list in input order; then chunks of pairs are written on the workers, each
// into a buffer of its own, and the buffers go to the result file in input
// order.  The list and the result are those of a one-by-one run.
#pragma once

#include <cstddef>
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
#include "rating/pair_list.h"

namespace program {

// A pair program's worker threads, one worker each.  A Worker has
//   int alone(engine::DecodedEntry&)  completes the record (the shadow
//       numbers) and returns the entry's doubled slot when it stands alone;
//   void pair(std::size_t i, platform::TextWriter&)  writes the result of the
//       pair of elements i and i + 1 of the list.
// Each worker's scratch space is its own; whatever the workers share they
// only read.
template <typename Worker>
using Workers = std::vector<std::unique_ptr<Worker>>;

struct ReadOutcome {
  engine::ReadStatus status;  // end, too_long or read_error: why the reading stopped
  long last_line;             // line of the last stored entry; 0 when none was stored
  bool out_of_memory;         // the list could not take the next entry; the reading stopped there
};

// Entries read, and their records decoded, by a worker.
struct EntryChunk {
  ReadChunk read;
  rating::PairList::Record records[ReadChunk::kEntries];
  int last[ReadChunk::kEntries];
};

// The reading phase.  `reader` is the pair programs' token reader: an
// EntryReader that separates entries at line feeds and "+".  Every entry is
// split, decoded (value list and skill order, and the shadow with
// Shadows::decode) and handed to its worker's alone(); its record is then
// appended to `list`.  Reads until the reader reports anything but an entry:
// the end of the input, an over-long entry (which is dropped with the rest of
// the input) or a read error; or until the list cannot take an entry.
// Writes nothing.
template <typename Worker>
ReadOutcome read_entries(engine::EntryReader& reader, engine::Shadows shadows, rating::PairList& list,
                         Workers<Worker>& workers) {
  const int threads = static_cast<int>(workers.size());
  std::vector<std::unique_ptr<engine::DecodeState>> states;
  for (int i = 0; i < threads; ++i) states.push_back(std::make_unique<engine::DecodeState>(shadows));
  auto ring = make_ring<EntryChunk>(threads, [] { return std::make_unique<EntryChunk>(); });

  ReadOutcome outcome{engine::ReadStatus::end, 0, false};
  run_in_order(
      threads, ring,
      [&](EntryChunk& c) {
        const bool more = fill_chunk(reader, c.read, [] {});
        outcome.status = c.read.status;
        return more;
      },
      [&](int id, EntryChunk& c) {
        Worker& w = *workers[static_cast<std::size_t>(id)];
        int k = 0;
        engine::decode_read(*states[static_cast<std::size_t>(id)], c.read.entries(),
                            [&](engine::DecodedEntry& e) {
                              c.last[k] = w.alone(e);
                              c.records[k++] = rating::PairList::record_of(e.name);
                            });
      },
      [&](EntryChunk& c) {
        for (int k = 0; k < c.read.count; ++k) {
          if (!list.add(c.records[k], c.read.texts[k], c.last[k])) {
            outcome.out_of_memory = true;
            return false;
          }
          outcome.last_line = c.read.lines[k];
        }
        return true;
      });
  return outcome;
}

// "input.txt:<line>: entry "<text>" has no teammate; it was not paired" when
// the list holds an odd number of entries, else empty.
std::string unpaired_notice(const rating::PairList& list, const ReadOutcome& read);

// What to say when the list could not take another entry: how many were
// read, and about how much memory a list of them needs.
std::string out_of_memory_notice(const rating::PairList& list);

// Pairs written by a worker.
struct PairChunk {
  // Pairs per chunk: a pair takes a worker some microseconds, and its result
  // some hundred bytes.
  static constexpr std::size_t kPairs = 64;
  PairChunk() { out.collect(); }
  std::size_t first = 0;  // pair number: elements 2 * first and 2 * first + 1
  std::size_t count = 0;
  platform::TextWriter out;
};

// The pair phase: for every pair i, i + 1 (i even) of `list`, its worker's
// pair(i, ...) into the chunk's buffer; then, in input order, before_pair(i /
// 2) and the pair's result into the result file, which the first pair
// creates.  Stops when the file cannot be created (close() reports why).
template <typename Worker, typename BeforePair>
void write_pairs(const rating::PairList& list, Workers<Worker>& workers, ResultFile& result,
                 BeforePair&& before_pair) {
  const std::size_t pairs = list.size() / 2;
  if (pairs == 0) return;
  const int threads = static_cast<int>(workers.size());
  auto ring = make_ring<PairChunk>(threads, [] { return std::make_unique<PairChunk>(); });
  std::size_t next = 0;
  run_in_order(
      threads, ring,
      [&](PairChunk& c) {
        c.first = next;
        c.count = pairs - next < PairChunk::kPairs ? pairs - next : PairChunk::kPairs;
        next += c.count;
        return next < pairs;
      },
      [&](int id, PairChunk& c) {
        Worker& w = *workers[static_cast<std::size_t>(id)];
        c.out.clear_collected();
        for (std::size_t p = c.first; p < c.first + c.count; ++p) w.pair(2 * p, c.out);
        c.out.flush();
      },
      [&](PairChunk& c) {
        platform::TextWriter* out = result.writer();
        if (out == nullptr) return false;
        for (std::size_t p = c.first; p < c.first + c.count; ++p) before_pair(p);
        out->write_collected(c.out.collected());
        return true;
      });
}

// What a pair program is called and writes.
struct PairProgram {
  const char* name;         // the program, for messages
  const char* result_file;
  const char* read_marker;  // written to standard error once "input.txt" is open; may be null
  engine::Shadows shadows;  // whether the reading phase decodes the shadows
};

// Runs a pair program over "input.txt" on `threads` threads, each with a
// worker made by make_worker() (a std::unique_ptr<Worker>, see Workers): the
// reading phase into `list`, then the pair phase, with before_pair(i / 2)
// for every pair in input order, one call at a time (on whichever thread
// writes the pair's chunk).  An unpaired last
// entry is named on standard error.  Returns the exit status: 0 after the
// whole input, 1 when the input could not be opened or read, held an
// over-long entry, could not be kept for want of memory (then no result file
// is touched), or the result could not be written.
template <typename MakeWorker, typename BeforePair>
int run_pair_program(const PairProgram& program, rating::PairList& list, MakeWorker&& make_worker,
                     BeforePair&& before_pair, int threads = all_cores()) {
  platform::TextReader in;
  if (!open_input(program.name, in)) return 1;
  if (program.read_marker != nullptr) std::fprintf(stderr, "%s\n", program.read_marker);

  using Worker = typename decltype(make_worker())::element_type;
  Workers<Worker> workers;
  for (int i = 0; i < threads; ++i) workers.push_back(make_worker());

  engine::EntryReader reader(in, engine::EntryReader::Separators::lines_and_plus, kInputFile);
  const ReadOutcome read = read_entries(reader, program.shadows, list, workers);
  if (read.out_of_memory) {
    std::fprintf(stderr, "%s: %s\n", program.name, out_of_memory_notice(list).c_str());
    return 1;
  }
  int status = 0;
  if (read.status != engine::ReadStatus::end) {
    std::fprintf(stderr, "%s: %s\n", program.name, reader.describe(read.status).c_str());
    status = 1;
  }

  ResultFile result(program.result_file);
  write_pairs(list, workers, result, before_pair);
  const std::string unpaired = unpaired_notice(list, read);
  if (!unpaired.empty()) std::fprintf(stderr, "%s: %s\n", program.name, unpaired.c_str());
  std::string err;
  if (!result.close(read.status == engine::ReadStatus::end, &err)) {
    std::fprintf(stderr, "%s: %s\n", program.name, err.c_str());
    status = 1;
  }
  return status;
}

}  // namespace program
