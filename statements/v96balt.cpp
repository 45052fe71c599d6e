// Text balance sheets: the balance down to sub-accounts and third parties
// for the month, and the three balances on the opening balances of the
// year (by accounts, by sub-accounts, with third parties), these last from
// whole master rows copied into the shared monthly table.
#include "statements/modules.h"
#include "statements/printers.h"
#include "statements/statement_sheet.h"

namespace vek::statements {
namespace {

using E = Emphasis;

// ---- column sets ---------------------------------------------------------------------
// Third parties under their titles: code and number from column 1, names
// at 21; the amount steps right as the level rises.
PageLayout third_parties(std::array<int, 7> single, int label, int total, int cuadre) {
  PageLayout l;
  l.captions = {{1, " CODIGO "}, {10, "Nit/Céd/Có"}, {29, "NOMBRE DE LA CUENTA"},
                {67, "P A R C I A L E S"}, {98, "S A L D O S"}};
  l.single = single;
  l.label = label;
  l.total = total;
  l.cuadre = cuadre;
  return l;
}

// The opening balances by accounts and sub-accounts: labels at 21, the
// check figure right of the result.
PageLayout opening_titles() {
  PageLayout l = month_titles();
  l.label = 21;
  l.cuadre = 106;
  return l;
}

LevelRules with_title_detail(LevelRules r) {
  r.detail_from_title = true;
  return r;
}

// ---- the printers ----------------------------------------------------------------------
// Sub-account titles stand out when they have auxiliaries or third party
// detail; third parties show under a title that keeps their detail.
const LevelPrinter kBALT(third_parties({0, 99, 99, 78, 57, 57, 57}, 29, 78, 99),
                         with_title_detail(level_rules(
                             Recognition::Shape,
                             {E::Plain, E::Always, E::Always, E::Always, E::WhenAuxiliariesOrDetail,
                              E::UnlessNoDetail},
                             SumLevel::AccountTitles, ThirdPartyRows::Balance, TotalsRule::Balance, true)));
// Its spreadsheet: the number after the code, the amount stepping right
// as the level rises (lower levels, accounts, groups, classes).
const StatementSheet kSheetBALT(kBALT, {.title_column = 3,
                                        .number_caption = "Nit/Ced/Cod",
                                        .amount_width = 17,
                                        .by_level = {0, 4, 3, 2, 1, 1, 1},
                                        .totals = SheetTotals::DebitsCredits,
                                        .wrong_code = "CUETNA ERRADA"});
const LevelPrinter kBACI(opening_titles(), level_rules(Recognition::ChangeOfCode,
                                                       {E::Plain, E::Always, E::Always, E::Always},
                                                       SumLevel::AccountTitles, ThirdPartyRows::None,
                                                       TotalsRule::Opening));
const LevelPrinter kBASI(opening_titles(),
                         level_rules(Recognition::ChangeOfCode,
                                     {E::Plain, E::Always, E::Always, E::Always, E::Plain},
                                     SumLevel::SubAccountLines, ThirdPartyRows::None, TotalsRule::Opening));
const LevelPrinter kBATI(third_parties({0, 95, 95, 76, 57, 57, 57}, 29, 76, 95),
                         with_title_detail(level_rules(
                             Recognition::Shape,
                             {E::Plain, E::Always, E::Always, E::Always, E::UnlessNoBalance, E::UnlessNoBalance},
                             SumLevel::AccountTitles, ThirdPartyRows::Balance, TotalsRule::Opening)));

// ---- the work tables -------------------------------------------------------------------
WorkTableSpec month() {
  WorkTableSpec w;
  w.routine = "BATCTAS";
  w.classes = "012389";
  // The spreadsheet takes the result classes too (the memorandum classes
  // only when asked, in class order).
  w.excel_classes = "0123456789";
  w.layout = WorkLayout{50, true, true, true, false, true};
  w.class_order = true;
  w.alphabetical = true;
  w.copy = Copy::ByPrefix;
  w.prune = Prune::ZeroWeight;
  return w;
}

WorkTableSpec shared(const char* routine) {
  WorkTableSpec w;
  w.routine = routine;
  w.classes = "0123456789";
  w.excel_classes = nullptr;
  w.class_order = true;
  w.alphabetical = true;
  w.shared = true;
  return w;
}

Module opening(const char* name, const char* menu, const char* title, const char* file, Prompts prompts,
               const char* routine, int depth, ClassCheck check, const LevelPrinter* printer,
               std::array<const char*, 4> routines, Heading heading, bool report_hint = false) {
  return Module{.name = name,
                .menu_title = menu,
                .report_title = title,
                .file = file,
                .chooser = Chooser::PrinterScreen,
                .prompts = prompts,
                .total_prompts = {},
                .work = shared(routine),
                .depth = depth,
                .check = check,
                .loop = Loop::BalanceClasses,
                .printer = printer,
                .routines = routines,
                .heading = heading,
                .opening = true,
                .esc_leaves = true,
                .report_hint = report_hint};
}

const Prompts kNone{};
const Prompts kAll{false, true, true, true};

const Module kModules[] = {
    {.name = "V96BALT",
     .menu_title = "REPORTE BALANCE DE SUBCUENTAS Y TERCEROS",
     .report_title = "      BALANCE DE SUBCUENTAS Y TERCEROS       ",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreenSheet,
     .prompts = kAll,
     .total_prompts = {},
     .work = month(),
     .depth = 4,
     .check = ClassCheck::Balance,
     .loop = Loop::BalanceClasses,
     .printer = &kBALT,
     .sheet = &kSheetBALT,
     .archivo_line = false,
     .routines = {"NIVELS4", "FILTS4", "REPORS4", "REPOTS4"}},
    opening("V96BACI", "REPORTE BALANCE DE CUENTAS SALDOS INICIALES",
            "     BALANCE DE CUENTAS SALDOS INICIALES     ", "BARS", kNone, "BACI", 3, ClassCheck::None, &kBACI,
            {"NIVEL3", "FILT3", "REPOR3", "REPOT3"}, Heading::NoMark, true),
    opening("V96BASI", "REPORTE BALANCE DE SUBCUENTAS SALDOS INICIALES",
            "   BALANCE DE SUBCUENTAS SALDOS INICIALES    ", "BASI", kNone, "BASI", 4, ClassCheck::None, &kBASI,
            {"NIVEL4", "FILT4", "REPOR4", "REPOT4"}, Heading::NoMark, true),
    opening("V96BATI", "REPORTE BALANCE DE TERCEROS SALDOS INICIALES",
            "       BALANCE DE TERCEROS ACUMULADOS        ", "BARS", kAll, "BATI", 4, ClassCheck::Balance, &kBATI,
            {"NIVELSAI", "FILTSAI", "REPORSAI", "REPOTSAI"}, Heading::Standard),
};

const bool kRegistered = [] {
  for (const Module& m : kModules) ModuleRegistrar{m};
  return true;
}();

}  // namespace
}  // namespace vek::statements
