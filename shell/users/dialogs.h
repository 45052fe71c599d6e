// The dialogs of the user catalogue and the rights screen: each reads what
// the operator types into a copy, then calls the service (user_table.h,
// rights.h), which locks, writes and unlocks at once. A refusal is shown;
// none is skipped in silence. The table stays on the record it was on.
#pragma once
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "shell/users/user_table.h"

namespace vek::users {

// ---- the user catalogue (V96USU1) -----------------------------------------------
void add_user(table::Table& users);         // F2 "Adicionar Usuario"
void change_password(table::Table& users);  // F3 on the current user
void update_user(table::Table& users);      // F4 "Actualizar Datos"
// F5 (after a confirmation) and F6 on the current user.
void delete_user(table::Table& users);
void recall_user(table::Table& users);

// A printer chosen from the printers setting, in a list under the field at
// (row, col) that starts on `printer`; the name then shows at the field,
// cut to `width`. False, with `printer` unchanged, when the setting lists
// no printer (a message says so).
bool choose_printer(int row, int col, size_t width, std::string& printer);

// ---- the rights screen (V96USU2) -------------------------------------------------
// F2..F5: the right of `level` (2..5) on the current menu row.
void edit_right(table::Table& menu, int level);

// ---- messages ---------------------------------------------------------------------
// What a refusal of the services says (the lock message for Locked, the
// rights box for NotAllowed); nothing for Done.
void show(Result r);

}  // namespace vek::users
