// Rights of the user levels on the menu rows: VEKAUTO01..VEKAUTO05 of each
// row of the menu table VEKMENU, "A" when users of that level may choose the
// row, "N" when not (shell/menu.h reads them).
//
//   "CATALOGO DE USUARIOS"  VEKAUTO01 "A"  VEKAUTO02 "N" ... VEKAUTO05 "N"
//
// Only a level-1 user changes rights, and only those of levels 2 to 5: level
// 1 keeps every right it was installed with, so nobody can lock the
// administrators out of the menu.
//
// The rights screen edits the table opened exclusively: it runs only while
// no other workstation is at the menu (each one has the table open shared
// there), so a change never meets a menu drawn from the old rights.
#pragma once
#include "platform/table/table.h"
#include "shell/users/user_table.h"

namespace vek::users {

// The menu table, alone in the work areas, open exclusively under "HMMENU"
// with its index. False when another open holds it (no message).
[[nodiscard]] bool open_menu_exclusive();

// Whether the current menu row allows users of `level` (1..5).
bool allowed(const table::Table& menu, int level);
// Sets the right of `level` (2..5) on the current row of the menu table open
// exclusively, and flushes it. NotAllowed for an actor below level 1,
// LevelInvalid for any other level.
[[nodiscard]] Result set_right(table::Table& menu, const Actor& by, int level, bool allow);

}  // namespace vek::users
