/*
 * Moves the body into a new thread and turns a std::system_error into false plus its message.
 */
#include "rating/thread_start.h"

#include <system_error>
#include <utility>

namespace rating {

bool start_thread(std::thread* thread, std::function<void()> body, std::string* err) {
  try {
    *thread = std::thread(std::move(body));
    return true;
  } catch (const std::system_error& e) {
    *err = e.what();
    return false;
  }
}

}  // namespace rating
