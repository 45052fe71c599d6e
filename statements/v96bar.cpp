// Income statements: classes 4 income, 5 expenses, 6 cost of sales and 7
// production costs. Five show the balance to the month, five the balance
// before the month, the month's debits and credits and the new balance;
// within each kind they go down to accounts, sub-accounts, auxiliaries or
// third parties. All go to the printer or to BALANCE.TXT shown in the
// viewer.
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/state.h"
#include "statements/statement_frame.h"
#include "statements/modules.h"
#include "statements/printers.h"

namespace vek::statements {
namespace {

using E = Emphasis;

// ---- column sets ---------------------------------------------------------------------
// To the month, with third parties.
PageLayout month_third_parties(int name, std::array<int, 7> single) {
  // Only the name column and the amount columns vary between the two statements that use this
  // layout; captions, label and total are fixed here, and fields not set keep PageLayout's
  // defaults.
  PageLayout l;
  l.captions = {{1, " CODIGO "}, {10, "Nit/Céd/Có"}, {29, "NOMBRE DE LA CUENTA"},
                {67, "P A R C I A L E S"}, {98, "S A L D O S"}};
  l.name = name;
  // One amount column per level, starting with an unused 0: classes and groups share the rightmost
  // column, accounts take the middle one, and the three lower levels the left one. With {0, 95,
  // 95, 76, 57, 57, 57} an account's amount goes to 76 and a sub-account's to 57.
  l.single = single;
  l.label = 21;
  l.total = 76;
  return l;
}


// Short names for the rule tables below. The choice of recognition and of sum level is made per
// printer, so two statements with the same emphasis list can still differ in both.
constexpr auto kChange = Recognition::ChangeOfCode;
constexpr auto kShape = Recognition::Shape;
constexpr auto kAccounts = SumLevel::AccountTitles;
constexpr auto kSubAccounts = SumLevel::SubAccountLines;

// ---- the statement of third parties with their NIT check digit --------------------
// Third parties print with the check digit of their NIT; with the
// third-party data asked (MEDIOS 2) the amount moves right, as a whole
// number, to make room for the third party's address.
class AccumulatedThirdParties : public LevelPrinter {
 public:
  using LevelPrinter::LevelPrinter;

 protected:
  // Extends the base text instead of rebuilding it, so title rows keep the standard code. DIGITO
  // receives the row's whole code, not just the ten characters that address_of cuts out. The extra
  // space and digit are why kBARA starts its names at 23 where kBART uses 21.
  std::string code_text(const Row& r, Level level) const override {
    std::string text = LevelPrinter::code_text(r, level);
    if (level == Level::ThirdParty) text += std::string(" ") + DIGITO(r.code);
    return text;
  }
  // Starts from the standard line and changes it only for third party rows with MEDIOS at 2; any
  // other row, title rows included, returns as the base built it.
  Line line_of(const Row& r, Level level) const override {
    Line l = LevelPrinter::line_of(r, level);
    if (level != Level::ThirdParty || st().MEDIOS != 2) return l;
    // Relies on the base line ending with its amount cell, so this replacement must come before
    // the address is appended; the other way round it would overwrite the address. The picture has
    // twelve digits and no decimals or separators: starting at 65 it fills columns 65 to 76 and
    // leaves 77 blank before the address at 78.
    l.cells.back() = {65, transform(r.a.balance, "999999999999")};
    // The cell is added even when no address is found; its text is then empty.
    l.cells.push_back({78, rtrim(address_of(r.code))});
    return l;
  }

 private:
  // Finds the third party's address from characters 10 to 19 of the row's code, counting from 0:
  // the first ten characters are skipped and the next ten are the search key. Gives an empty
  // string when the table is not there, the code is too short or no record matches.
  static std::string address_of(const std::string& code) {
    table::Table* ter = db().find("HTER");
    // The length test comes before substr, which throws when the code has fewer than 10 characters
    // and would give a shortened key for 10 to 19.
    if (!ter || code.size() < 20) return "";
    // The order must be chosen before the search, since the key is looked up in the active order.
    // Neither the order nor the record position is put back afterwards, so other code using this
    // table should set its own.
    ter->set_order(1);
    // HTDIRECC is read from the record the search stopped on, so only after a match.
    return ter->seek_exact(code.substr(10, 10)) ? ter->c("HTDIRECC") : "";
  }
};

// ---- the printers ----------------------------------------------------------------------
const LevelPrinter kBARC(month_titles(),
                         level_rules(kChange, {E::Plain, E::Always, E::Always, E::Plain}, kAccounts,
                               ThirdPartyRows::None, TotalsRule::ResultMonth, true));
// The last rule argument is true in the five statements to the month and false in the five with
// movement; keep it in step with the TotalsRule when adding one.
const LevelPrinter kBARS(month_titles(),
                         level_rules(kChange, {E::Plain, E::Always, E::Always, E::Always, E::Plain},
                               kSubAccounts, ThirdPartyRows::None, TotalsRule::ResultMonth, true));
// Differs from kBARS only in emphasis: a sub-account title stands out when it has auxiliaries, and
// the auxiliaries below it stay plain.
const LevelPrinter kBARX(month_titles(),
                         level_rules(kChange,
                               {E::Plain, E::Always, E::Always, E::Always, E::WhenAuxiliaries, E::Plain},
                               kSubAccounts, ThirdPartyRows::None, TotalsRule::ResultMonth, true));
// The account amounts fall in column 76, the same column as the layout's totals.
const LevelPrinter kBART(month_third_parties(21, {0, 95, 95, 76, 57, 57, 57}),
                         level_rules(kShape,
                               {E::Plain, E::Always, E::Always, E::Always, E::Always, E::UnlessNoDetail},
                               kAccounts, ThirdPartyRows::Balance, TotalsRule::ResultMonth, true));
// Names and amounts all sit two columns right of kBART's to fit the check digit, while the label
// and total columns, fixed in month_third_parties, stay at 21 and 76.
const AccumulatedThirdParties kBARA(
    month_third_parties(23, {0, 97, 97, 78, 59, 59, 59}),
    level_rules(kShape,
          {E::Plain, E::Always, E::Always, E::Always, E::UnlessNoBalance, E::UnlessNoBalance},
          kAccounts, ThirdPartyRows::Balance, TotalsRule::ResultMonth, true));
const LevelPrinter kBARAC(movement_titles(49),
                          level_rules(kChange, {E::Plain, E::Always, E::Always, E::Plain}, kAccounts,
                                ThirdPartyRows::None, TotalsRule::ResultMovement, false));
const LevelPrinter kBARAS(movement_titles(49),
                          level_rules(kChange, {E::Plain, E::Always, E::Always, E::Always, E::Plain, E::Plain},
                                kSubAccounts, ThirdPartyRows::None, TotalsRule::ResultMovement, false));
// Has kBARX's emphasis list but recognises rows by shape and sums from the account titles, where
// kBARX goes by change of code and sums sub-account lines.
const LevelPrinter kBARAX(movement_titles(47),
                          level_rules(kShape,
                                {E::Plain, E::Always, E::Always, E::Always, E::WhenAuxiliaries, E::Plain},
                                kAccounts, ThirdPartyRows::None, TotalsRule::ResultMovement, false));
const LevelPrinter kBARAT(movement_third_parties(0, 118, 29),
                          level_rules(kShape,
                                {E::Plain, E::Always, E::Always, E::Always, E::Always, E::UnlessNoDetail},
                                kAccounts, ThirdPartyRows::Movement, TotalsRule::ResultMovement, false));
// Same columns as kBARAT; only the emphasis of the two lowest levels differs, depending here on
// the balance and not on the detail.
const LevelPrinter kBARAA(movement_third_parties(0, 118, 29),
                          level_rules(kShape,
                                {E::Plain, E::Always, E::Always, E::Always, E::UnlessNoBalance,
                                 E::UnlessNoBalance},
                                kAccounts, ThirdPartyRows::Movement, TotalsRule::ResultMovement, false));

// ---- the work tables -------------------------------------------------------------------
constexpr const char* kResult = "4567";

// Builds the part of a module that describes its work table. With the defaults no third party rows
// are copied and both orderings are off.
WorkTableSpec work(const char* routine, WorkLayout layout, Prune prune, Copy copy = Copy::None,
                   bool orders = false) {
  WorkTableSpec w;
  w.routine = routine;
  w.classes = kResult;
  // None of these statements has a spreadsheet, so there is no second set of classes.
  w.excel_classes = nullptr;
  w.layout = layout;
  // One argument switches both orderings. Only V96BART and V96BARA turn it on, and they are also
  // the ones whose prompts are not kNone.
  w.class_order = orders;
  w.alphabetical = orders;
  w.copy = copy;
  // The callers choose it by kind: ZeroAccountTitles for the two statements of depth 3, ZeroWeight
  // for the two with orderings, ZeroBalance for the other six.
  w.prune = prune;
  return w;
}

// Name widths and flags of the result layouts.
const WorkLayout kNarrowAccounts{35, false, false, false, false, false};
// The flags are positional, so their order must match WorkLayout. This one adds the first and the
// last flag to the accounts' layout; the next adds the second and third as well.
const WorkLayout kNarrowSubAccounts{35, true, false, false, false, true};
const WorkLayout kNarrowThirdParties{35, true, true, true, false, true};
// Sets all five flags and serves all five statements with movement, whatever level they go down
// to.
const WorkLayout kPrevious{35, true, true, true, true, true};

const Prompts kNone{};
// Passed as total_prompts by V96BARAT and V96BARAA, whose ordinary prompts stay kNone; only the
// last two flags are on.
const Prompts kZeroAlpha{false, false, true, true};

// ---- the statements --------------------------------------------------------------------
const Module kModules[] = {
    {.name = "V96BARC",
     .menu_title = "REPORTE ESTADO DE RESULTADOS DE CUENTAS",
     .report_title = "       ESTADO DE RESULTADOS DE CUENTAS       ",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = kNone,
     .total_prompts = kNone,
     .work = work("BARC", kNarrowAccounts, Prune::ZeroAccountTitles),
     .depth = 3,
     .check = ClassCheck::ResultAccounts,
     .loop = Loop::ToEnd,
     .printer = &kBARC,
     .archivo_line = false,
     .routines = {"NIVELR3", "FILTR3", "REPORR3", "REPOTR3"}},
    {.name = "V96BARS",
     .menu_title = "REPORTE ESTADO DE RESULTADOS DE SUBCUENTAS",
     .report_title = "     ESTADO DE RESULTADOS DE SUBCUENTAS      ",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = kNone,
     .total_prompts = kNone,
     .work = work("BARS", kNarrowSubAccounts, Prune::ZeroBalance),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARS,
     .routines = {"NIVERS", "FILTRS", "REPO1RS", "REPO2RS"}},
    {.name = "V96BARX",
     .menu_title = "REPORTE ESTADO DE RESULTADOS SUBCUENTAS Y NIVEL AUXILIAR",
     .report_title = "ESTADO RESULTADOS SUBCUENTAS Y NIVEL AUXILIAR",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = kNone,
     .total_prompts = kNone,
     .work = work("BARAX", kNarrowSubAccounts, Prune::ZeroBalance),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARX,
     .archivo_line = false,
     .routines = {"NIVERAX", "FILTRAX", "REPO1RAX", "REPO2RAX"}},
    {.name = "V96BART",
     .menu_title = "REPORTE ESTADO DE RESULTADO DE SUBCUENTAS Y TERCEROS",
     .report_title = "ESTADO DE RESULTADOS DE SUBCUENTAS Y TERCEROS",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = {false, true, true, true},
     .total_prompts = kNone,
     .work = work("BARTCTAS", kNarrowThirdParties, Prune::ZeroWeight, Copy::ByPrefix, true),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBART,
     .routines = {"NIVELRS4", "FILTRS4", "REPORRS4", "REPOTRS4"}},
    {.name = "V96BARA",
     .menu_title = "REPORTE ESTADO DE RESULTADO TERCEROS ACUMULADOS",
     .report_title = " ESTADO DE RESULTADOS DE TERCEROS ACUMULADOS ",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = {true, true, true, true},
     .total_prompts = kNone,
     .work = work("BARTCTASA", kNarrowThirdParties, Prune::ZeroWeight, Copy::ByPrefix, true),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARA,
     .third_parties = true,
     .routines = {"NIVELRSA4", "FILTRSA4", "REPORRSA4", "REPOTRSA4"}},
    {.name = "V96BARAC",
     .menu_title = "REPORTE ESTADO DE RESULTADOS DE CUENTAS -SALDOS ANTERIORES",
     .report_title = "ESTADO DE RESULTADOS CUENTAS -SDOS ANTERIORES",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = kNone,
     .total_prompts = kNone,
     .work = work("BARCACTAS", kPrevious, Prune::ZeroAccountTitles),
     .depth = 3,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARAC,
     .routines = {"NIVELRA3", "FILTRA3", "REPORRA3", "REPOTRA3"}},
    {.name = "V96BARAS",
     .menu_title = "REPORTE ESTADO DE RESULTADOS DE SUBCUENTAS -SDOS ANTERIORES",
     .report_title = "ESTADO DE RESULTADOS SUBCTAS -SDOS ANTERIORES",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = kNone,
     .total_prompts = kNone,
     .work = work("BARSACTAS", kPrevious, Prune::ZeroBalance),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARAS,
     .routines = {"NIVELRBA4", "FILTRBA4", "REPORRBA4", "REPOTRBA4"}},
    {.name = "V96BARAX",
     .menu_title = "REPORTE ESTADO DE RESULTADOS SUBCUENTAS Y NIVEL AUXILIAR",
     .report_title = "ESTADO DE RESULTADOS SUBCTAS -SDOS ANTERIORES",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = kNone,
     .total_prompts = kNone,
     .work = work("BARX", kPrevious, Prune::ZeroBalance),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARAX,
     .routines = {"NIVERX", "FILTRX", "REPO1RX", "REPO2RX"}},
    {.name = "V96BARAT",
     .menu_title = "REPORTE ESTADO DE RESULTADOS DE SUBCUENTAS -SDOS ANTERIORES",
     .report_title = "ESTADO DE RESULTADOS SUBCTAS -SDOS ANTERIORES",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = kNone,
     .total_prompts = kZeroAlpha,
     .work = work("BARTSCTAS", kPrevious, Prune::ZeroBalance, Copy::ByPrefix),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARAT,
     .routines = {"NIVELRSAA4", "FILTRSAA4", "REPORRSAA4", "REPOTRSAA4"}},
    {.name = "V96BARAA",
     .menu_title = "REPORTE ESTADO DE RESULTADO DE TERCEROS ACUMULADOS",
     .report_title = "ESTADO DE RESULTADOS TERCEROS ACUMULADOS-SDOS",
     .file = "BALANCE",
     .chooser = Chooser::PrinterScreen,
     .prompts = kNone,
     .total_prompts = kZeroAlpha,
     .work = work("BARAA", kPrevious, Prune::ZeroBalance, Copy::ByPrefix),
     .depth = 4,
     .check = ClassCheck::Result,
     .loop = Loop::ToEnd,
     .printer = &kBARAA,
     .routines = {"NIVELRSAAA4", "FILTRSAAA4", "REPERRSAAA4", "REPOTRSAAA4"}},
};

// Registration happens while the program's static objects are being initialised. This must stay
// below kModules, because objects in one source file are initialised in the order they are defined
// and the loop would otherwise read unfinished entries. The returned value only gives the constant
// something to hold.
const bool kRegistered = [] {
  // The braces matter: with parentheses the statement would be read as declaring a variable m.
  // Each registrar is a temporary that is gone at once, so the work is done by its constructor.
  for (const Module& m : kModules) ModuleRegistrar{m};
  return true;
}();

}  // namespace
}  // namespace vek::statements
