// How the splitter tells lists and team files by name: by the extension of
// the file name, which the walk and the clean-up must read alike.
#pragma once

#include <string_view>

namespace brannoc {

// The extension of a file name: from its last dot to its end, none when the
// only dot is the first byte, and none for "." and "..".  Compared byte for
// byte, letter case included.
inline bool has_extension(std::string_view file_name, std::string_view extension) {
  if (file_name == "." || file_name == "..") return false;
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return file_name.substr(dot) == extension;
}

}  // namespace brannoc
