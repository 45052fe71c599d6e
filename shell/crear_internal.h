// Pieces shared by the three creation dialogs (accounts, third parties,
// cost centres); not for the rest of the program.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/table/table.h"

namespace vek::crear {

// ---- the one write that must not race ---------------------------------------
// Two workstations may type the same new code at the same moment. Every
// answer of a new row is typed first, into copies; then the check for the
// code and the append of the whole row are made under the table's file
// lock, which is released at once: only one of them appends, the other
// finds the row, and no lock is held while anyone types.
enum class Append {
  Created,  // appended whole (`fill` applied), committed and unlocked; current
  Exists,   // the code was found under the lock; current, nothing written
  Refused,  // the file lock or the append was refused; nothing written
};
Append append_unique(table::Table& t, std::string_view key_field, const std::string& code,
                     const std::function<void(table::Table&)>& fill = {});

// ---- screen pieces -------------------------------------------------------------
// Writes UTF-8 lines one under the other from (row, col) in `colour`.
using Lines = std::vector<const char*>;  // UTF-8 screen lines
void say_lines(int row, int col, const Lines& utf8_lines, std::string_view colour);
// Clears a rectangle in COLOD, the dialogs' background.
void clear_box(int top, int left, int bottom, int right);
// A "No"/"Si" light bar after a label: 'N' or 'S'.
char no_si(int row, int label_col, std::string_view label_utf8, int no_col, int si_col);
// The lock message over the dialog, which is put back after it.
void lock_refused();

// Opens a creation dialog on rows 4-21, columns 9-`right`: the area is saved,
// cleared in COLOD, framed with a shade and titled "Crear" on row 21.
ScreenArea open_shaded(int right);
// Leaves a dialog: puts the screen back, selects `alias`, goes to record
// CURS3, CURS1 := 4, and commits every table.
void leave(const ScreenArea& under, std::string_view alias);

// Edits `fields` until `name` is one to store (storable_name);
// each blank answer shows the notice (five UTF-8 lines at rows 6-10,
// column 52) and asks again.
void read_until_named(Fields& fields, const std::string& name, const Lines& notice);
// The notice of a blank account or cost-centre name.
const Lines& blank_name_notice();

}  // namespace vek::crear
