// The menu loop: cascading windows drawn from the menu table VEKMENU, a
// highlight moved along each window's ring of neighbours, the signed-in
// level's right on every item, sub-windows, and action items that run a
// routine by name (shell/registry.h).
//
// A window is a header row (order "01": caption, geometry "TTLLNN" in
// VEKMODU, parent in VEKVEN2) and its items (orders "02".. : caption,
// routine in VEKMODU, target window in VEKVEN2, Down/Up neighbours in
// VEKVEN3/VEKVEN4, rights "A" per level in VEKAUTO01..05). Every row of a
// menu window carries "H" in VEKSEGU; sending the loop to a window whose
// first row lacks it ends the program.
//
//   st().MENU = "001";
//   menu_loop();        // returns only by ending the program
#pragma once
#include <string_view>

#include "platform/table/table.h"

namespace vek {

[[noreturn]] void menu_loop();
// One pass of the loop: draw the window MENU, move the highlight until a key
// sends the loop on (another window, an action item run, F10). Ends the
// program when MENU is no menu window.
void menu_pass();

// Whether a user of `level` ("1".."5") may choose the menu row; any other
// level may choose nothing.
bool may_choose(const table::Table& row, std::string_view level);
// Whether users of `level` may choose some menu row whose routine begins
// with `routine_prefix` ("V96CAP": some voucher capture screen, so the
// level may enter vouchers). Reads the menu table shared; false when it
// cannot be read.
bool level_may_run(std::string_view routine_prefix, std::string_view level);
void AUTORIZA();   // USUAENT := the marker of the current menu row for USUAAUT
void AUTORIZA1();  // "NO TIENE AUTORIZACION A LA RUTINA"

}  // namespace vek
