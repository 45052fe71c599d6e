// Small drawing pieces of the entry screens; not for other folders.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace vek::entry {

// `text` centred on the 80 columns of `row`, in the current colour.
void say_centred(int row, std::string_view cp850);
// A light bar that only a choice leaves (Esc runs its hot key and asks
// again); the 1-based prompt.
int choose(const std::vector<Prompt>& prompts);
// The standard dialog box on a rectangle.
void dialog_box(int top, int left, int bottom, int right);
// The lock message over the screen, which comes back after it.
void lock_notice();
// Writes the CP850 lines one under the other from (row, col).
void say_lines(int row, int col, const std::vector<std::string>& lines);

}  // namespace vek::entry
