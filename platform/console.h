// Console stand-in.  The Windows console needs to be told to show UTF-8; a
// terminal here already does, so setting the output code page does nothing.
#pragma once

namespace platform {

inline bool SetConsoleOutputCP(unsigned /*code_page*/) { return true; }

}  // namespace platform
