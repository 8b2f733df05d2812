/*
 * Opens the output at most once, when first needed, and keeps a failed attempt's message until
 * close() hands it over.
 */
#include "program/result_file.h"

namespace program {

platform::TextWriter* ResultFile::writer() {
  if (!tried_) {
    tried_ = true;
    out_.open(path_, &open_error_);
  }
  return out_.is_open() ? &out_ : nullptr;
}

bool ResultFile::close(bool create, std::string* err) {
  if (create) writer();
  if (!tried_) return true;
  if (!out_.is_open()) {
    *err = open_error_;
    return false;
  }
  return out_.close(err);
}

}  // namespace program
