// The input every calculator reads: "input.txt" in the working directory.
#pragma once

#include <cstdio>
#include <string>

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

}  // namespace program
