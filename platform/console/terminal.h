// The terminal backend: the console on a UTF-8 terminal through ncursesw.
// CP850 cells become Unicode only here; typed UTF-8 letters become CP850.
#pragma once
#include <memory>

#include "platform/console/console.h"

namespace vek {

// Takes over the terminal until the console is destroyed (or quit() ends the
// program). std::runtime_error when standard input or output is not a
// terminal. A terminal smaller than 80x25 shows a message and waits until
// it is made large enough.
std::unique_ptr<Console> open_terminal();

}  // namespace vek
