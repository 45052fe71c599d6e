// A fresh program on the in-memory screen for the shell's screen tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/state.h"

namespace vek::test {

class ScreenTest : public ::testing::Test {
 protected:
  MemoryConsole mc;
  ConScope scope{mc};

  void SetUp() override {
    reset_state();
    reset_db();
    st().CASEO = "W/N";
    st().COLOASEO = "W/N";
    mc.set_colour("W/N");
  }
  void TearDown() override { reset_db(); }

  // CP850 text of the screen at a place, to compare with L("...").
  std::string at(int row, int col, int len) const { return mc.row_bytes(row).substr(col, len); }
  // The canonical name of a colour string's standard pair, as colour_at gives it.
  static std::string canon(std::string_view colours) {
    return colour_name(parse_colour_pair(colours.substr(0, colours.find(','))));
  }
  bool coloured(int row, int col, std::string_view colours) const {
    return mc.colour_at(row, col) == canon(colours);
  }
  // Runs `routine` until it waits for a key the script does not have, so
  // the screen shows it mid-way.
  template <class F>
  void run_until_waiting(F routine) {
    EXPECT_THROW(routine(), KeyScriptEnded);
  }
  // Something on every row, to see what a routine leaves untouched.
  void fill_screen() {
    for (int r = 0; r < kRows; ++r) mc.say(r, 0, std::string(kCols, static_cast<char>('a' + r % 26)));
  }
  std::string screen() const { return mc.dump(); }
};

}  // namespace vek::test
