// The loop shared by the programs that write one result line per entry.
//
// It binds "input.txt" and the result file, reads the entries one by one,
// splits each at its last "@" and hands it to the program, and turns every
// way the run can go wrong into a message on standard error and an exit
// status.  The result file is created only once "input.txt" could be opened,
// so a run that cannot read its input leaves an earlier result untouched.
#pragma once

#include <cstdio>
#include <memory>

#include "engine/decode_entries.h"
#include "engine/entry.h"
#include "platform/text_stream.h"

namespace program {

inline constexpr const char* kInputFile = "input.txt";

// Opens "input.txt" for `in`; on failure writes "<program>: <reason>" to
// standard error and returns false.
inline bool open_input(const char* program, platform::TextReader& in) {
  std::string err;
  if (in.open(kInputFile, &err)) return true;
  std::fprintf(stderr, "%s: %s\n", program, err.c_str());
  return false;
}

// Runs the per-entry loop.  `per_entry(engine::DecodedEntry&, platform::TextWriter&)`
// writes the result of one decoded entry.  Every 1000th turn of the loop
// writes "cnt=<turn>" to standard error before it reads.
// Returns the exit status: 0 after the whole input, 1 when the input could not
// be opened or read, held an over-long entry, or the result could not be
// written.
template <typename PerEntry>
int run_line_program(const char* program, const char* result_file, PerEntry&& per_entry) {
  platform::TextReader in;
  if (!open_input(program, in)) return 1;
  platform::TextWriter out;
  std::string err;
  if (!out.open(result_file, &err)) {
    std::fprintf(stderr, "%s: %s\n", program, err.c_str());
    return 1;
  }
  engine::EntryReader reader(in, engine::EntryReader::Separators::lines, kInputFile);
  auto state = std::make_unique<engine::DecodeState>();
  long tot_cnt = 0;
  const engine::ReadStatus status = engine::decode_entries(
      reader, *state,
      [&tot_cnt] {
        if (++tot_cnt % 1000 == 0) std::fprintf(stderr, "cnt=%ld\n", tot_cnt);
      },
      [&](engine::DecodedEntry& e) { per_entry(e, out); });
  int exit_status = 0;
  if (status != engine::ReadStatus::end) {
    std::fprintf(stderr, "%s: %s\n", program, reader.describe(status).c_str());
    exit_status = 1;
  }
  if (!out.close(&err)) {
    std::fprintf(stderr, "%s: %s\n", program, err.c_str());
    exit_status = 1;
  }
  return exit_status;
}

}  // namespace program
