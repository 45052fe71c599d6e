// Balance sheets through the printing kit: the balance by accounts, by
// sub-accounts and auxiliaries, and down to the third parties, over the
// balance classes 0-3 (with memorandum accounts 8 and 9), each a document
// on the kit's grid (statements/statement_kit.h): a PDF file, a preview
// or a printed copy.
#include "statements/modules.h"
#include "statements/printers.h"
#include "statements/statement_kit.h"
#include "statements/statement_sheet.h"

namespace vek::statements {
namespace {

using E = Emphasis;

// ---- the rows each document shows ------------------------------------------------------
// The kit prints no text page: the printers decide only which rows show,
// which stand out and which add to the class sums.
const LevelPrinter kBALC(PageLayout{}, level_rules(Recognition::ChangeOfCode,
                                                   {E::Plain, E::Always, E::Always, E::Plain},
                                                   SumLevel::AccountTitles, ThirdPartyRows::None,
                                                   TotalsRule::Balance));
const LevelPrinter kBALS(PageLayout{},
                         level_rules(Recognition::ChangeOfCode,
                                     {E::Plain, E::Always, E::Always, E::Always, E::WhenAuxiliaries, E::Plain},
                                     SumLevel::SubAccountLines, ThirdPartyRows::None, TotalsRule::Balance));
const LevelPrinter kBALA(PageLayout{},
                         level_rules(Recognition::Shape,
                                     {E::Plain, E::Always, E::Always, E::Always, E::Always, E::Always},
                                     SumLevel::AccountTitles, ThirdPartyRows::Balance, TotalsRule::Balance));

const KitOutput kKitBALA(kBALA, {.stem = "Balaterc", .nfile = 1, .doc_title = "Balance Terceros",
                                 .by_shape = true});
const KitOutput kKitBALC(kBALC, {.stem = "Balactas", .nfile = 1, .doc_title = "Balance General",
                                 .closing_rule = true});
const KitOutput kKitBALS(kBALS, {.stem = "Balasubc", .nfile = 2, .doc_title = "Balance Subcuentas",
                                 .closing_rule = true, .total = 65, .cuadre = 78, .bold_totals = true});

// Their spreadsheets. Down to the third parties: number, check digit and,
// with the exogenous data, address and phone; amounts from the third
// parties' column to the classes'. The other two: classes, groups and the
// lower levels in three columns.
const StatementSheet kSheetBALA(kBALA, {.file = "BALATERC",
                                        .title_column = 4,
                                        .number_caption = "Nit/Ced/Cod",
                                        .check_digit = true,
                                        .contact = true,
                                        .name_width = 50,
                                        .by_level = {0, 5, 4, 3, 2, 1, 1},
                                        .amounts = 5,
                                        .totals = SheetTotals::DebitsCredits,
                                        .wrong_code = "*******************************************"});
const StatementSheet kSheetBALC(kBALC, {.file = "BALACTAS",
                                        .by_level = {0, 3, 2, 1, 1, 1, 1},
                                        .amounts = 3,
                                        .totals = SheetTotals::AssetsLiabilities,
                                        .right_labels = true});
const StatementSheet kSheetBALS(kBALS, {.file = "BALASUBC",
                                        .amount_width = 17,
                                        .by_level = {0, 3, 2, 1, 1, 1, 1},
                                        .amounts = 3,
                                        .totals = SheetTotals::DebitsCredits,
                                        .result_label = "RESULTADO",
                                        .right_labels = true});
const ComparativeSheet kComparativeBALS(kBALS, "BALASUBC");

// ---- the work tables -------------------------------------------------------------------
WorkTableSpec work(const char* routine, WorkLayout layout, Prune prune) {
  WorkTableSpec w;
  w.routine = routine;
  w.classes = "012389";
  w.excel_classes = nullptr;
  w.layout = layout;
  w.class_order = true;
  w.prune = prune;
  w.prune_memorandum_unordered = true;
  return w;
}

WorkTableSpec accounts() {
  WorkTableSpec w = work("BALC", {50, false, false, false, false, false}, Prune::ZeroAccountTitles);
  w.prune_subtitles_ordered = true;
  return w;
}

WorkTableSpec sub_accounts() {
  WorkTableSpec w = work("BALS", {50, true, false, false, false, true}, Prune::ZeroWeight);
  w.prune_postings_ordered = true;
  return w;
}

// With memorandum accounts the program dropped every posting row here,
// which are this balance's third parties: they stay.
// The comparative: the sub-accounts' opening balances and each month's
// debits and credits.
const WorkTableSpec kMonthsBALS = [] {
  WorkTableSpec w = work("BALSC", {50, true, false, false, false, true, true}, Prune::ZeroWeight);
  w.prune_postings_ordered = true;
  return w;
}();

WorkTableSpec third_parties() {
  WorkTableSpec w = work("BALA", {50, true, true, true, false, true}, Prune::ZeroWeight);
  w.alphabetical = true;
  w.copy = Copy::ByPrefix;
  return w;
}

Module kit(const char* name, const char* menu, const char* title, Prompts prompts, WorkTableSpec w,
           int depth, const LevelPrinter* printer, const KitOutput* output, const StatementSheet* sheet,
           std::array<const char*, 4> routines) {
  return Module{.name = name,
                .menu_title = menu,
                .report_title = title,
                .file = "BALANCE",
                .chooser = Chooser::Kit,
                .prompts = prompts,
                .total_prompts = {},
                .work = w,
                .depth = depth,
                .check = ClassCheck::Balance,
                .loop = Loop::BalanceClasses,
                .printer = printer,
                .sheet = sheet,
                .kit = output,
                .comparative_work = sheet == &kSheetBALS ? &kMonthsBALS : nullptr,
                .comparative_sheet = sheet == &kSheetBALS ? &kComparativeBALS : nullptr,
                .third_parties = sheet == &kSheetBALA,
                .routines = routines};
}

const Module kModules[] = {
    kit("V96BALA", "REPORTE DE TERCEROS ACUMULADOS", "       BALANCE DE TERCEROS ACUMULADOS        ",
        {true, true, true, true}, third_parties(), 4, &kBALA, &kKitBALA, &kSheetBALA,
        {"NIVELSA4", "FILTSA4", "REPBALA", "REPBALA"}),
    kit("V96BALC", "REPORTE BALANCE DE CUENTAS", "             BALANCE DE CUENTAS              ",
        {false, true, false, false}, accounts(), 3, &kBALC, &kKitBALC, &kSheetBALC,
        {"NIVELB3", "FILTB3", "REPBALC", "REPBALC"}),
    kit("V96BALS", "REPORTE BALANCE DE SUBCUENTAS", "    BALANCE DE SUBCUENTAS Y NIVEL AUXILIAR   ",
        {false, true, false, false}, sub_accounts(), 4, &kBALS, &kKitBALS, &kSheetBALS,
        {"NIVEBS", "FILTBS", "REPBALS", "REPBALS"}),
};

const bool kRegistered = [] {
  for (const Module& m : kModules) ModuleRegistrar{m};
  return true;
}();

}  // namespace
}  // namespace vek::statements
