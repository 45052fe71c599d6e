#include "entry/screen_bits.h"

#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::entry {

void say_centred(int row, std::string_view cp850) {
  con().say(row, (kCols - static_cast<int>(cp850.size())) / 2, cp850);
}

int choose(const std::vector<Prompt>& prompts) {
  for (;;) {
    int k = con().menu(prompts);
    if (k != 0) return k;
  }
}

void dialog_box(int top, int left, int bottom, int right) {
  State& s = st();
  s.FIL1 = top, s.COL1 = left, s.FIL2 = bottom, s.COL2 = right;
  CUADRO();
}

void lock_notice() {
  // BLOQUEO leaves its box for a caller that goes back to the menu; here
  // the screen goes on.
  ScreenArea under = con().save(10, 10, 14, 70);
  BLOQUEO();
  con().restore(under);
}

void say_lines(int row, int col, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) con().say(row++, col, line);
}

}  // namespace vek::entry
