// What the budget's screens share: the budget table opened under HPRE
// (its absence named, not taken for a lock), the browse of its rows with
// the column titles of the catalogue, and the configuration dialog (F4) of
// the catalogue and the valuation.
#pragma once
#include <functional>
#include <string>

#include "platform/table/table.h"
#include "shell/kit.h"

namespace vek::costbudget {

// HPRE (the budget, shared, with its index). False when it is missing
// (the file named) or refused (the lock message): every table closed.
[[nodiscard]] bool open_budget();
table::Table& budget_table();
// The budget opened alone and its marked rows removed for good; false,
// nothing done, when another workstation has it open.
[[nodiscard]] bool pack_budget();

// The budget's columns: level, code, name, budgeted amount (an execution
// row's executed amount in COLOV when `executed_shown`) and the third
// party or the deletion mark at 69.
void budget_columns(kit::Browse& b, bool executed_shown);

// F4: a code (and third party) typed, the row found and made current,
// its name and, on a fourth-level concept, its nine accounts edited, then
// written at once. The browse's rows are moved to the row found through
// `go_to`.
kit::After configure_row(const std::function<void(uint32_t)>& go_to);

// The shade the creation and listing boxes are filled with ("▒").
inline constexpr int kShade = 177;

// A "No"/"Si" answer at `col` + the label: true on "Si" (answers at the
// columns given).
bool yes_at(int row, int col, std::string_view label_utf8, int si_col, int no_col, bool si_first = true);

}  // namespace vek::costbudget
