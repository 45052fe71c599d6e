// Statements over a range of periods: the balance sheet (classes 0-3) and
// the income statement (classes 4-7) of the periods the user picks, each
// row with the balance before the range (when asked), the range's debits
// and credits and the resulting balance, as stored.
#include "statements/modules.h"
#include "statements/printers.h"
#include "statements/statement_sheet.h"

namespace vek::statements {
namespace {

using E = Emphasis;

PageLayout periods() {
  PageLayout l = movement_third_parties(1, 116, 29);
  return l;
}

// Class and account titles stand out with a blank line before them, groups
// too; sub-account titles only when they have auxiliaries; posting rows
// (an account's row without third party) print nothing.
LevelRules range_rules(TotalsRule totals) {
  return level_rules(Recognition::Shape,
                     {E::Plain, E::Always, E::Always, E::Always, E::WhenAuxiliaries, E::Plain},
                     SumLevel::AccountTitles, ThirdPartyRows::Never, totals);
}

const LevelPrinter kBALP(periods(), range_rules(TotalsRule::TrialBalance));
const LevelPrinter kBARCO(periods(), range_rules(TotalsRule::ResultMovement));

// Its spreadsheet: the four amounts of the range at every level, whole
// units shown; the totals rounded to cents.
const StatementSheet kSheetBALP(kBALP, {.balance_caption = "NUEVO SALDO",
                                        .picture = "999,999,999,999",
                                        .totals = SheetTotals::DebitsCredits,
                                        .round_totals = true});

WorkTableSpec range(const char* routine, const char* classes, const char* excel_classes) {
  WorkTableSpec w;
  w.routine = routine;
  w.classes = classes;
  w.excel_classes = excel_classes;
  w.range = true;
  return w;
}

const Module kModules[] = {
    {.name = "V96BALP",
     .menu_title = "REPORTE BALANCE GENERAL PERIODOS",
     .report_title = "BALANCE GENERAL PERIODOS",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreenSheet,
     .prompts = {},
     .total_prompts = {},
     .work = range("BGSUMA", "0123", "012345678"),
     .depth = 4,
     .check = ClassCheck::BalancePeriods,
     .loop = Loop::ToEnd,
     .printer = &kBALP,
     .sheet = &kSheetBALP,
     .routines = {"NIVEBACO", "FILTRABO", "REPO1BACO", "REPO2BACO"},
     .heading = Heading::Range},
    {.name = "V96BARCO",
     .menu_title = "REPORTE ESTADO DE RESULTADOS INTERMEDIOS",
     .report_title = "ESTADO RESULTADOS PERIODOS INTERMEDIOS",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = {},
     .total_prompts = {},
     .work = range("PYGSUMA", "4567", nullptr),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARCO,
     .routines = {"NIVEBRACO", "FILTRACO", "REPO1RACO", "REPO2RACO"},
     .heading = Heading::Range},
};

const bool kRegistered = [] {
  for (const Module& m : kModules) ModuleRegistrar{m};
  return true;
}();

}  // namespace
}  // namespace vek::statements
