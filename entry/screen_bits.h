// Small drawing pieces of the entry screens; not for other folders.
#pragma once
#include <functional>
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
// A "¡ ATENCION !" notice: the dialog box on the rectangle with its title
// centred on `title_row` in the dialog colour, `body` drawing the rest, then
// the acknowledge and the screen back as it was under the box.
void attention(int top, int left, int bottom, int right, int title_row, const std::function<void()>& body);
// Writes the CP850 lines one under the other from (row, col).
void say_lines(int row, int col, const std::vector<std::string>& lines);

// One key of a key bar: its name lit at `col`, then "=label" (CP850).
struct KeyLabel {
  int col;
  const char* key;
  std::string label;
};
// The key bar of row 24: `title` at its start, then each key.
void show_key_bar(std::string_view title, const std::vector<KeyLabel>& keys);

// How many characters of `s` are not blanks.
size_t non_blank(const std::string& s);

// The parts of an account code that follow its six digits, asked on `row`
// of the line entry:
// The auxiliary (when the sub-account keeps them; CTASMOSTRAR has told)
// into CODAUX, and CODI, the level code typed.
void ask_auxiliary(int row);
// The third party's number into TERC; left zero, `lookup` has the operator
// pick one. Then TERC1 and CODIGO, the posting code typed.
void ask_third_party(int row, const std::function<void()>& lookup);
// The cost centre into COSTOS; false when left short of two characters.
bool ask_centre(int row);

}  // namespace vek::entry
