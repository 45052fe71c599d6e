// The level choice of the budget's reports (the concept listing and the
// execution reports): a concept of level 1-4 and the rows printed with it,
// or the whole budget. A level's rows are the concepts above the chosen
// one (its chain) and every row whose code begins with it:
//
//   level 2, code "12"  ->  "1*", "12*", "1205*", "120505* ", "120505*-  ..."
//
// Each choice seeks its code in the whole work table: nothing an earlier
// choice printed narrows the next.
#pragma once
#include <string>
#include <string_view>

#include "platform/table/table.h"

namespace vek::costbudget {

struct LevelChoice {
  int level = 5;     // 1..4 a concept's level; 5 the whole budget
  std::string code;  // the typed code, the level's width
  bool total() const { return level == 5; }
};

// Whether the row `code` is printed for the choice.
bool in_choice(const LevelChoice& c, std::string_view code);
// The heading's level text: "Nivel 1" + code ("Nivel 1.." + code when
// `dotted`), "Total  " for the whole budget.
std::string level_text(const LevelChoice& c, bool dotted = false);

// "Código " at column 31 of row 11 + level, the level's width typed; the
// concept sought in `rows` (exact key). False with "No existe" beside the
// code, acknowledged, when there is none.
bool ask_level_code(table::Table& rows, LevelChoice& c);

// The budget reports' output: whether it goes to the printer, a printer
// code given only then (a report file gets no control bytes), and the
// heading's rows 0-3: `mark` after the condensed code on row 0, then the
// company, DETA and DETA1 each centred on 69 columns after the expanded
// code.
bool to_printer();
// The printer strings L15, L14, L71 and L72 as the destination in force
// asks (a listing without a dialog of its own runs before any has set
// them).
void printer_strings_in_force();
std::string printer_code(const std::string& bytes);
void heading_titles(const std::string& mark);

// A work table of this workstation (in its work folder) with the budget's
// structure, emptied and opened exclusively under `alias`, filled with the
// rows of the budget (open as HPRE) that `keep` takes and indexed on the
// code (index `name`). False, the lock message shown, when it is in use.
[[nodiscard]] bool budget_work_table(const std::string& alias, const std::string& name,
                                     const table::Predicate& keep);

}  // namespace vek::costbudget
