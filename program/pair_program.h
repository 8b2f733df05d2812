// The loop shared by the two pair programs.
//
// Their input is a sequence of entries in which entries 0 and 1, 2 and 3, ...
// are teammates, separated by line feeds or "+".  A reading phase decodes
// every entry once and stores it in a PairList, with the slot it doubles when
// it stands alone; a pair phase then hands every pair to the program's
// per-pair work, which writes its result.  The result file is created only
// for the first pair, or at a clean end of an input without one, so a run
// that reads no pair leaves an earlier result untouched.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/decode_entries.h"
#include "engine/entry.h"
#include "platform/text_stream.h"
#include "program/input_file.h"
#include "program/result_file.h"
#include "rating/pair_list.h"

namespace program {

struct ReadOutcome {
  engine::ReadStatus status;  // end, too_long or read_error: why the reading stopped
  long last_line;             // line of the last stored entry; 0 when none was stored
};

// The reading phase.  `reader` is the pair programs' token reader: an
// EntryReader that separates entries at line feeds and "+".  Every entry is
// split, decoded (value list and skill order) and handed to
// `alone(engine::DecodedEntry&)`, which may complete the record (the shadow
// numbers) and returns the entry's doubled slot when it stands alone; the
// record is then appended to `list`.  Reads until the reader reports anything
// but an entry: the end of the input, an over-long entry (which is dropped
// with the rest of the input) or a read error.  Writes nothing.
template <typename Alone>
ReadOutcome read_entries(engine::EntryReader& reader, engine::DecodeState& state, rating::PairList& list,
                         Alone&& alone) {
  ReadOutcome outcome{engine::ReadStatus::end, 0};
  outcome.status = engine::decode_entries(
      reader, state, [] {},
      [&](engine::DecodedEntry& e) {
        const int last = alone(e);
        list.add(e.name, e.text.NAME_ALL, last);
        outcome.last_line = e.text.line;
      });
  return outcome;
}

// "input.txt:<line>: entry "<text>" has no teammate; it was not paired" when
// the list holds an odd number of entries, else empty.
std::string unpaired_notice(const rating::PairList& list, const ReadOutcome& read);

// What a pair program is called and writes.
struct PairProgram {
  const char* name;         // the program, for messages
  const char* result_file;
  const char* read_marker;  // written to standard error once "input.txt" is open; may be null
};

// Runs a pair program over "input.txt": the reading phase into `list` (see
// read_entries for `alone`), then, for every pair i, i + 1 (i even),
// before_pair(i / 2) and per_pair(i, platform::TextWriter&), which writes the
// pair's result.  An unpaired last entry is named on standard error.
// Returns the exit status: 0 after the whole input, 1 when the input could
// not be opened or read, held an over-long entry, or the result could not be
// written.
template <typename Alone, typename BeforePair, typename PerPair>
int run_pair_program(const PairProgram& program, engine::DecodeState& state, rating::PairList& list, Alone&& alone,
                     BeforePair&& before_pair, PerPair&& per_pair) {
  platform::TextReader in;
  if (!open_input(program.name, in)) return 1;
  if (program.read_marker != nullptr) std::fprintf(stderr, "%s\n", program.read_marker);

  engine::EntryReader reader(in, engine::EntryReader::Separators::lines_and_plus, kInputFile);
  const ReadOutcome read = read_entries(reader, state, list, alone);
  int status = 0;
  if (read.status != engine::ReadStatus::end) {
    std::fprintf(stderr, "%s: %s\n", program.name, reader.describe(read.status).c_str());
    status = 1;
  }

  ResultFile result(program.result_file);
  const std::size_t n = list.size();
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    platform::TextWriter* out = result.writer();
    if (out == nullptr) break;  // close() reports why
    before_pair(i / 2);
    per_pair(i, *out);
  }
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
