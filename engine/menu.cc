/*
 * Reads one whitespace-delimited word from standard input and accepts it only as a whole decimal
 * number within the given bounds; *choice is written on success alone, *err on failure alone.
 */
#include "engine/menu.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace engine {

bool read_menu_choice(int lowest, int highest, int* choice, std::string* err) {
  std::string word;
  int c;
  while ((c = std::getchar()) != EOF && std::isspace(c)) {
  }
  while (c != EOF && !std::isspace(c) && word.size() < 64) {
    word.push_back(static_cast<char>(c));
    c = std::getchar();
  }
  const std::string valid =
      "answer a number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  if (word.empty()) {
    *err = "no menu answer was given; " + valid;
    return false;
  }
  int value = 0;
  const char* end = word.data() + word.size();
  // from_chars takes no leading plus, so one is stepped over: "+3" gives 3. "3x" stops short of
  // end and is refused.
  auto r = std::from_chars(word.data() + (word[0] == '+' ? 1 : 0), end, value);
  if (r.ec != std::errc() || r.ptr != end || value < lowest || value > highest) {
    *err = "menu answer \"" + word + "\" is not valid; " + valid;
    return false;
  }
  *choice = value;
  return true;
}

}  // namespace engine
