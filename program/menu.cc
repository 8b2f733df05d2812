#include "program/menu.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "engine/quote.h"

namespace program {

bool read_menu_choice(int lowest, int highest, int* choice, std::string* err) {
  // A longer word is no menu number; it is quoted cut to this length.  The
  // bytes kept beyond it tell that the word was longer and complete a UTF-8
  // character that crosses the cut, so that the quote can end before it.
  // Every byte counts, a NUL too: only white space ends the word.
  constexpr std::size_t kLongestWord = 64;
  constexpr std::size_t kKept = kLongestWord + 3;
  std::string word;
  int c;
  while ((c = std::getchar()) != EOF && std::isspace(c)) {
  }
  while (c != EOF && !std::isspace(c)) {
    if (word.size() < kKept) word.push_back(static_cast<char>(c));
    c = std::getchar();
  }
  const bool cut = word.size() > kLongestWord;
  const std::string valid =
      "answer a number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  if (word.empty()) {
    *err = "no menu answer was given; " + valid;
    return false;
  }
  int value = 0;
  const char* end = word.data() + word.size();
  // A plus sign may stand before the digits, as formatted input allows, but
  // not before a minus sign.
  const bool plus = word[0] == '+' && word.size() > 1 && word[1] != '-';
  auto r = std::from_chars(word.data() + (plus ? 1 : 0), end, value);
  if (cut || r.ec != std::errc() || r.ptr != end || value < lowest || value > highest) {
    *err = "menu answer " + engine::quote_visible(word, kLongestWord) + " is not valid; " + valid;
    return false;
  }
  *choice = value;
  return true;
}

}  // namespace program
