// Trial balances: for every row the balance before the month, the month's
// debits and credits and the new balance, over the balance classes 0-3 and
// the memorandum classes 8 and 9. Four build their work table from the
// accounts master (by accounts, sub-accounts, auxiliaries, third parties);
// the fifth copies whole master rows into the shared monthly table and
// forms each row's amounts as it prints, with the signs as stored.
#include "statements/modules.h"
#include "statements/printers.h"
#include "statements/statement_sheet.h"

namespace vek::statements {
namespace {

using E = Emphasis;

// ---- the printers ---------------------------------------------------------------------

const LevelPrinter kBAAC(movement_titles(49), level_rules(Recognition::ChangeOfCode,
                                         {E::Plain, E::Always, E::Always, E::Plain},
                                         SumLevel::AccountTitles, ThirdPartyRows::None,
                                         TotalsRule::TrialBalance));
const LevelPrinter kBAAS(movement_titles(49), level_rules(Recognition::ChangeOfCode,
                                         {E::Plain, E::Always, E::Always, E::Always, E::Plain, E::Plain},
                                         SumLevel::SubAccountLines, ThirdPartyRows::None,
                                         TotalsRule::TrialBalance));
const LevelPrinter kBAAA(movement_third_parties(1, 116, 29),
                         level_rules(Recognition::Shape,
                               {E::Plain, E::Always, E::Always, E::Always, E::UnlessNoBalance,
                                E::UnlessNoBalance},
                               SumLevel::AccountTitles, ThirdPartyRows::Movement,
                               TotalsRule::TrialBalance));
const LevelPrinter kBAAT(movement_third_parties(1, 116, 19),
                         level_rules(Recognition::Shape,
                               {E::Plain, E::Always, E::Always, E::Always, E::Always, E::UnlessNoDetail},
                               SumLevel::AccountTitles, ThirdPartyRows::Movement,
                               TotalsRule::StoredSigns));

// The spreadsheets: by accounts, sub-accounts and auxiliaries; with the
// third parties' numbers in a column of their own. Each ends on the check
// row of the four amounts.
const StatementSheet kSheetBAAC(kBAAC, {.totals = SheetTotals::TrialBalance});
const StatementSheet kSheetBAAS(kBAAS, {.totals = SheetTotals::TrialBalance});
const StatementSheet kSheetBAAA(kBAAA, {.number_caption = "TERCERO", .totals = SheetTotals::TrialBalance});

// ---- the work tables -------------------------------------------------------------------
// Text output: the balance and memorandum classes; the spreadsheet takes
// the result classes too.
constexpr const char* kBalance = "012389";
constexpr const char* kSheetClasses = "01234567";

WorkTableSpec work(const char* routine, int name_width, Copy copy = Copy::None,
                   bool alphabetical = false, bool shared = false) {
  WorkTableSpec w;
  w.routine = routine;
  w.classes = kBalance;
  w.excel_classes = kSheetClasses;
  w.layout = WorkLayout{name_width, true, true, true, true, true};
  w.class_order = true;
  w.alphabetical = alphabetical;
  w.copy = copy;
  w.shared = shared;
  return w;
}

const Prompts kMemorandum{false, true, false, false};
const Prompts kAll{false, true, true, true};

Module trial(const char* name, const char* menu, const char* title, const char* routine, int depth,
             const LevelPrinter* printer, const TableOutput* sheet, std::array<const char*, 4> routines) {
  return Module{.name = name,
                .menu_title = menu,
                .report_title = title,
                .file = "BALANCE",
                .chooser = Chooser::PrinterScreenSheet,
                .prompts = kMemorandum,
                .total_prompts = {},
                .work = work(routine, 35),
                .depth = depth,
                .check = ClassCheck::Balance,
                .loop = Loop::BalanceClasses,
                .memorandum_needs_order = true,
                .printer = printer,
                .sheet = sheet,
                .routines = routines};
}

const Module kModules[] = {
    trial("V96BAAC", "REPORTE BALANCE DE PRUEBA -CUENTAS",
          "        BALANCE DE PRUEBA - CUENTAS          ", "BAAC", 3, &kBAAC, &kSheetBAAC,
          {"NIVELA3", "FILTA3", "REPORA3", "REPOTA3"}),
    trial("V96BAASA", "REPORTE BALANCE DE PRUEBA - SUBCUENTAS",
          "       BALANCE DE PRUEBA - SUBCUENTAS        ", "BAASA", 4, &kBAAS, &kSheetBAAS,
          {"NIV4", "FIL4", "REP4", "REPT4"}),
    trial("V96BAAS", "REPORTE BALANCE DE PRUEBA-SUBCTAS Y NIVEL AUXILIAR",
          "BALANCE DE PRUEBA-SUBCUENTAS Y NIVEL AUXILIAR", "BAAS", 4, &kBAAS, &kSheetBAAS,
          {"NIVELA4", "FILTA4", "REPORA4", "REPOTA4"}),
    {.name = "V96BAAA",
     .menu_title = "REPORTE BALANCE DE PRUEBA - TERCEROS",
     .report_title = "       BALANCE DE PRUEBA - TERCEROS          ",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreenSheet,
     .prompts = kAll,
     .total_prompts = {},
     .work = work("BAAA", 50, Copy::ByPrefixAndThirdParty, true),
     .depth = 4,
     .check = ClassCheck::Balance,
     .loop = Loop::BalanceClasses,
     .memorandum_needs_order = true,
     .printer = &kBAAA,
     .sheet = &kSheetBAAA,
     .routines = {"NIVELAAA4", "FILTAAA4", "REPORAAA4", "REPOTAAA4"}},
    {.name = "V96BAAT",
     .menu_title = "REPORTE BALANCE SUBCTAS Y TERCEROS-SALDOS ANTERIORES",
     .report_title = "BALANCE SUBCTAS Y TERCEROS-SALDOS ANTERIORES ",
     .file = "BAAT",
     .chooser = Chooser::PrinterScreen,
     .prompts = kAll,
     .total_prompts = {},
     .prompts_per_report = true,
     .work = work("BAATCTAS", 50, Copy::ByPrefix, true, true),
     .depth = 4,
     .check = ClassCheck::Balance,
     .loop = Loop::BalanceClasses,
     .memorandum_needs_order = true,
     .printer = &kBAAT,
     .routines = {"NIVELAA4", "FILTAA4", "REPORAA4", "REPOTAA4"},
     .esc_leaves = true},
};

const bool kRegistered = [] {
  for (const Module& m : kModules) ModuleRegistrar{m};
  return true;
}();

}  // namespace
}  // namespace vek::statements
