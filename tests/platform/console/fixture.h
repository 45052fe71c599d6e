// A memory console installed as the program's console for one test.
#pragma once
#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace vek::testing {

struct ConsoleTest : ::testing::Test {
  MemoryConsole mc;
  ConScope scope{mc};
  // The text of a row without its trailing blanks, as UTF-8.
  std::string row(int r) const { return rtrim(mc.row_text(r)); }
};

}  // namespace vek::testing
