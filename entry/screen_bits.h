// Small drawing pieces of the entry screens; not for other folders.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "shell/kit.h"

namespace vek::entry {

// The screen kit's pieces, by the names the entry screens use.
using kit::choose;
using kit::KeyLabel;
using kit::lock_notice;
using kit::say_centred;
// The standard dialog box on a rectangle.
inline void dialog_box(int top, int left, int bottom, int right) { kit::draw_box({top, left, bottom, right}); }
// A "¡ ATENCION !" notice on the rectangle (kit::attention).
inline void attention(int top, int left, int bottom, int right, int title_row, const std::function<void()>& body) {
  kit::attention({top, left, bottom, right}, title_row, body);
}
// Writes the CP850 lines one under the other from (row, col).
void say_lines(int row, int col, const std::vector<std::string>& lines);
// The key bar of row 24: `title` at its start, then each key.
inline void show_key_bar(std::string_view title, const std::vector<KeyLabel>& keys) { kit::key_bar(title, keys); }

// How many characters of `s` are not blanks.
size_t non_blank(const std::string& s);

// The six digits of an account code (CODI6), asked over a proposal that the
// first key typed clears.
inline constexpr const char* kCodePicture = "@K !!!!!!";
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
