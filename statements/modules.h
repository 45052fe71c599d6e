// The statements as data: one row per statement module holding everything
// in which the statements differ, and the frame (statements/statement_frame.h) that
// runs any of them. A statement is its row plus, where its lines are not
// those of a family already built, a row printer.
//
// The income statement by accounts, for instance:
//
//   {"V96BARC", "REPORTE ESTADO DE RESULTADOS DE CUENTAS",
//    "       ESTADO DE RESULTADOS DE CUENTAS       ", "BALANCE",
//    Chooser::PrinterScreen, {},                       // no option prompts
//    {"BARC", "4567", ...},                            // its work table
//    3, ClassCheck::ResultAccounts, Loop::ToEnd, ...,  // levels, check, loop
//    &result_month_accounts}                           // its row printer
//
// The frame runs, for every module: the entry dialog (title, "Continuar",
// the unbalanced month, the printer-ready prompt, the output chooser, the
// option prompts), the work table (statements/worktable.h), and the level
// menu until "S. Salir": a level and its code (checked by class and found
// in the work table) or the whole statement, each printed by the report
// loop onto the output chosen.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "statements/shape.h"
#include "statements/worktable.h"

namespace vek::statements {

class RowPrinter;   // statements/printers.h
class TableOutput;  // statements/printers.h

enum class Chooser {
  PrinterScreen,       // FORMAIA: "Impresora", "Pantalla"
  PrinterScreenSheet,  // FORMAEXE: ... and "Excell"
  Kit,                 // FORMAPS32: printer, preview, PDF, "Excell"
  LastChosen,          // no chooser: where the last report of the run went
};

// Option prompts, in the order they are asked.
struct Prompts {
  bool third_party_data = false;  // EXOGENA -> MEDIOS
  bool memorandum = false;        // REPORDE -> ORDE (and V_COMPARA with Excel)
  bool zero = false;              // REPCERO -> CERO
  bool alphabetical = false;      // REPALFA -> ALFA
  bool any() const { return third_party_data || memorandum || zero || alphabetical; }
};

// The class check of the typed code: which first characters are refused,
// with what message (two lines).
enum class ClassCheck {
  None,
  Balance,         // 4-7: "Cuentas de Balance 1,2 y 3" / "Cuentas de Orden 8 y 9"
  BalancePeriods,  // 4-7: "Cuentas de Balance 1,2,3 (8 y 9)"
  Result,          // 1, 2, 3, 8, 9: "Cuentas de Resultado 4,5,6 y 7"
  ResultAccounts,  // 1, 2, 3: "Ctas de Resultado 4,5,6 y 7"
};

// The page heading of the text report.
enum class Heading {
  Standard,  // "VEK" on row 0, the month line on row 3
  NoMark,    // the same without "VEK"
  Range,     // the range of periods on row 3; "Reporte", the date and the level on row 4
  // The annexes: company, title and month line centred between the
  // double-strike codes on rows 2, 4 and 6; on the first page the first
  // class's name centred on row 9, in place of its row; lines from row 10.
  Annex,
};

enum class Loop {
  ToEnd,           // income statements, annexes, statements over periods
  BalanceClasses,  // while the class (or, with memorandum accounts, the class-order digit) is below 4
};

struct Module {
  const char* name;          // menu routine, "V96BAAC"
  const char* menu_title;    // row 0 of the screen
  const char* report_title;  // DETA's first text; its length is the field's width
  const char* file;          // NOMARC: the report file's name
  Chooser chooser;
  Prompts prompts;           // asked at the entry
  Prompts total_prompts;     // asked for "Total", before "Continuar"
  bool prompts_per_report = false;  // asked again for every report (memorandum only below class 8)
  WorkTableSpec work;
  int depth;                 // levels offered: 3 to accounts, 4 to sub-accounts, 5 to auxiliaries
  ClassCheck check;
  Loop loop;
  // Trial balances refuse the memorandum classes when memorandum accounts
  // were not asked: their loop would print nothing of them.
  bool memorandum_needs_order = false;
  const RowPrinter* printer;
  // Outputs that take the filtered work table whole instead of the text
  // page: the spreadsheet ("Excell") and the printing kit.
  const TableOutput* sheet = nullptr;
  const TableOutput* kit = nullptr;
  // The spreadsheet's comparative ("Comparativo" Si): its own work table
  // (the months' columns) and sheet.
  const WorkTableSpec* comparative_work = nullptr;
  const TableOutput* comparative_sheet = nullptr;
  bool archivo_line = true;  // "Archivo:" + the report file after the eject
  bool viewer = true;        // the screen output shows the file in the viewer
  bool third_parties = false;  // the third-party table is opened (addresses)
  // The frame's routines of the module, by name: level menu, filter and
  // loop, row, totals.
  std::array<const char*, 4> routines;
  Heading heading = Heading::Standard;
  // Raw rows of the shared monthly table show their opening balance as
  // stored instead of the balance to the month.
  bool opening = false;
  // Esc at the level menu leaves the statement as "Salir" does (the
  // statements on the shared monthly table); elsewhere the menu stays.
  bool esc_leaves = false;
  // The cancel hint reads "Interrumpir el REPORTE" (row 19, column 53)
  // instead of the common one.
  bool report_hint = false;
};

// Every statement module built, in menu order.
const std::vector<const Module*>& modules();
const Module* find_module(std::string_view name);  // nullptr when none

// Registers a module: its name runs it from the menu. Static objects in
// each family's file call it.
struct ModuleRegistrar {
  explicit ModuleRegistrar(const Module& m);
};

// The menu row of a level ("A. Clase    "...): levels 1..depth, then
// "Total", then "Salir", each 12 characters, lettered in order.
std::vector<std::string> level_choices(int depth);

}  // namespace vek::statements
