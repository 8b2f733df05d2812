// The menu number that the raters ask for on the console at start.
#pragma once

#include <string>

namespace program {

// Reads one whitespace-delimited word from standard input and accepts it when
// it is a whole decimal integer from `lowest` to `highest`.  Otherwise returns
// false and sets *err to a message that quotes what was read and says which
// answers are valid.
bool read_menu_choice(int lowest, int highest, int* choice, std::string* err);

}  // namespace program
