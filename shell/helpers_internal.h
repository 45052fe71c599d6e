// Drawing pieces shared by the screen helpers and the small screens; not
// for the rest of the program.
#pragma once
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace vek::helpers {

// Clears the rectangle, frames it in `frame_colour` and draws the right
// column and the bottom line again in `shadow_colour`.
void shadow_box(int top, int left, int bottom, int right, std::string_view frame_colour,
                std::string_view shadow_colour);
// Writes `text` centred on the 80 columns, in the current colour.
void say_centred(int row, std::string_view cp850);
// A light-bar menu that only a choice leaves: a 0 (Esc with nothing bound)
// asks again. Returns the 1-based prompt.
int choose(const std::vector<Prompt>& prompts);
// Puts the program's standard colour CASEO back.
void back_to_caseo();
// The opening of the maintenance screens: row 0 cleared in COLOD with
// `title` centred, row 2 a band of shade, rows 3-24 cleared in COLOA, then
// the "Continuar" prompt. False when it was answered "No".
bool titled_screen(std::string_view cp850_title);

}  // namespace vek::helpers
