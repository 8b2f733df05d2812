// Starting a thread without an exception escaping: the threaded rater reports
// a thread that cannot start and goes on with those that did.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace rating {

// Starts `thread` running `body`.  On failure returns false and sets *err to
// the platform's reason.  Tests substitute a starter that fails on purpose.
using StartThread = bool (*)(std::thread* thread, std::function<void()> body, std::string* err);
bool start_thread(std::thread* thread, std::function<void()> body, std::string* err);

}  // namespace rating
