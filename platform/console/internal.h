// Shared by the console's own sources; not part of its interface.
#pragma once
#include <fstream>
#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace vek {

// The stream behind the device switch (device.cpp).
struct Console::Printer {
  std::ofstream out;
};

}  // namespace vek

namespace vek::detail {

Console* current_console();  // nullptr when none is installed
// Cuts a text at the screen's right edge from column `col`.
std::string_view fit(std::string_view s, int col);
// A run of cells as the screen shows it, in UTF-8.
std::string utf8_row(const Cell* row, int cols);

}  // namespace vek::detail
