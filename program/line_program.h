// The loop shared by the programs that write one result line per entry.
//
// It binds "input.txt" and the result file, reads the entries one by one,
// splits each at its last "@", decodes it and hands it to the program's
// per-entry work, which writes its result; every way the run can go wrong
// becomes a message on standard error and an exit status.  The result file is
// created at the first entry, or at a clean end of an input without entries,
// so a run that reads nothing leaves an earlier result untouched.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/decode_entries.h"
#include "engine/entry.h"
#include "platform/text_stream.h"
#include "program/input_file.h"
#include "program/result_file.h"

namespace program {

// Runs the per-entry loop.  `per_entry(engine::DecodedEntry&,
// platform::TextWriter&)` writes the result of one decoded entry.  Every
// 1000th turn of the loop writes "cnt=<turn>" to standard error before it
// reads.  Returns the exit status: 0 after the whole input, 1 when the input
// could not be opened or read, held an over-long entry, or the result could
// not be written.
template <typename PerEntry>
int run_line_program(const char* program, const char* result_file, PerEntry&& per_entry) {
  platform::TextReader in;
  if (!open_input(program, in)) return 1;
  engine::EntryReader reader(in, engine::EntryReader::Separators::lines, kInputFile);
  auto state = std::make_unique<engine::DecodeState>();
  ResultFile result(result_file);
  long tot_cnt = 0;
  const engine::ReadStatus status = engine::decode_entries(
      reader, *state,
      [&tot_cnt] {
        if (++tot_cnt % 1000 == 0) std::fprintf(stderr, "cnt=%ld\n", tot_cnt);
      },
      [&](engine::DecodedEntry& e) {
        // When the result file cannot be created the rest of the input is
        // only read; close() reports the failure.
        if (platform::TextWriter* out = result.writer()) per_entry(e, *out);
      });
  int exit_status = 0;
  if (status != engine::ReadStatus::end) {
    std::fprintf(stderr, "%s: %s\n", program, reader.describe(status).c_str());
    exit_status = 1;
  }
  std::string err;
  if (!result.close(status == engine::ReadStatus::end, &err)) {
    std::fprintf(stderr, "%s: %s\n", program, err.c_str());
    exit_status = 1;
  }
  return exit_status;
}

}  // namespace program
