// The auxiliary ledgers of one account over a range of periods, each line
// with the running balance from the balance the account had before them:
// V96AUX1 for a posting code (a sub-account or auxiliary with one third
// party) to the printer, the report file or a workbook; V96AUX2 for a code
// of any level, every third party together, to the printer or the file.
#include <memory>
#include <string>

#include "entry/account_panel.h"
#include "ledgers/auxiliary.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "reports/report.h"
#include "reports/sinks.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "shell/vekedi.h"

namespace vek {
namespace {

using ledgers::centred;
using ledgers::expanded_row;
using ledgers::page_number;
using ledgers::Periods;
using ledgers::say_line;
using ledgers::over_line;
using ledgers::Texts;
using table::Table;

// Looked up with period - 1, so period 3 gives MARZO. A period above 12 has no name here, so
// ledger1_text tests for it before the lookup.
const char* const kMonths[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                               "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

// ---- V96AUX1: a posting code ----------------------------------------------------------------

struct Ledger1 {
  Periods periods;
  std::string code;            // the posting code
  std::string line_a, line_b;  // the level lines
  std::string heading;         // heading line 3
  // opening stays at the balance before the first period, while running moves with the listing.
  // The heading prints one or the other, so running must always hold the balance after the last
  // line already out.
  Amount opening, running;
};

// The level lines: the class to the sub-account, then the auxiliary (an
// 8-digit code) and the third party.
void level_lines(Ledger1& l) {
  const State& s = st();
  Table& master = db().at("HMAE");
  // Five levels are asked for: the first four make line_a and the fifth, the auxiliary, goes into
  // line_b.
  const auto names = ledgers::level_names(master, l.code.substr(0, 8), 5);
  for (int i = 0; i < 4; ++i) l.line_a += (i ? "/" : "") + names[i].first + " " + names[i].second;
  const std::string third = trim(s.TERC1) + " " + s.M_TE;
  // Position 6 tells the two shapes of code apart: "110505*-" has the asterisk there and no
  // auxiliary to name, while "11050501*-" has a digit there, so the auxiliary goes ahead of the
  // third party.
  l.line_b = (l.code[6] == '*' ? "" : names[4].first + " " + names[4].second + "/") + L("Nit/Céd/Cód=") + third;
}

// Runs from the report's heading callback, not from the listing loop. It takes the balance from l
// at the moment it runs, so the page shows whatever the loop has stored by then.
void ledger1_heading(const Ledger1& l, int page) {
  const State& s = st();
  Console& c = con();
  c.say(0, 0, s.L15);
  expanded_row(1, s.NOMEMP);
  expanded_row(2, s.DETA);
  expanded_row(3, l.heading);
  c.say(3, centred(65, s.L), s.L);
  c.say(4, 1, "Reporte ");
  c.say(4, 10, s.FECHA);
  c.say(4, 120, page_number(page));
  const Texts titles = {{0, "DCT1"},        {5, "DCTO2"},       {11, "REFER"},       {24, "CONCEPTO DEL ASIENTO"},
                        {53, " FECHA"},     {62, "C D"},        {68, "  DEBITOS  "}, {87, " CREDITOS  "},
                        {105, "S A L D O S"}, {121, "REG.#"}};
  for (const auto& [col, text] : titles) c.say(5, col, text);
  const Texts dashes = {{0, "----"},  {5, "-----"}, {11, "-----"}, {17, std::string(35, '-')}, {53, "-------"},
                        {62, "---"},  {66, std::string(17, '-')}, {84, std::string(17, '-')},
                        {102, std::string(17, '-')}, {120, "------"}};
  for (const auto& [col, text] : dashes) c.say(6, col, text);
  // Double strike goes on with L71 here and off with L72 on row 9, so the two calls belong
  // together as a pair.
  c.say(7, 0, s.L71 + l.line_a);
  c.say(8, 0, l.line_b);
  c.say(9, 86, "SALDO INICIAL ");
  // The first page's balance in the file takes the picture with dot
  // thousands; later pages carry the running balance reached.
  if (page == 1)
    c.say(9, 102, l.opening, s.IMPARC == 1 ? s.DIGS : "@E 999,999,999,999.99");
  else
    c.say(9, 102, l.running, s.DIGS);
  c.say(9, 120, s.L72);
  st().CL = 11;
}

std::string month_day_year(const Table& t) { return t.d("HOFECHA").mdy(); }

// The text listing; false when cancelled or not written.
bool ledger1_text(Ledger1& l) {
  State& s = st();
  ledgers::printing_notice({21, 53}, "Imprimiendo ....", {23, 67}, "Interrumpir");
  // The callback holds l by reference, so a later page sees the running balance reached by then.
  // For the same reason l has to outlive the sink made from r.
  const reports::Report r{.name = "AUXI",
                          .title = s.DETA,
                          .heading = [&l](int page) { ledger1_heading(l, page); },
                          .last_line = 55};
  ledgers::MonthFiles months;
  if (!months.open(l.periods)) return false;
  auto out = reports::make_sink(reports::Destination::Text, r);
  if (!out->open()) return false;
  l.running = l.opening;
  Amount debits, credits;
  // The callback returns false in one case, a cancel, and the totals below are then skipped: a
  // listing cut short doesn't end with totals that look complete.
  const bool done = months.visit([&](int period, Table& t) {
    if (period <= 12) say_line(*out, {{centred(126, kMonths[period - 1]), kMonths[period - 1]}});
    for (; !t.eof(); t.skip()) {
      // The comparison is on the full 20-character code, so a line of the same account with
      // another third party, which differs in the last ten characters, is passed over.
      if (t.c("HOCODIGO") != l.code) continue;
      if (out->cancelled()) return false;
      // The balance moves once the line is out: a page the line opens
      // carries the balance reached before it.
      const Amount d = t.n("HODEBIT"), cr = t.n("HOCREDI"), after = l.running + d - cr;
      // With a running balance of 1,000, a debit of 250 and a credit of 100, after is 1,150: the
      // line prints 1,150, while a page heading opened by that line still prints 1,000. The totals
      // can be added at once, since no heading reads them.
      debits += d;
      credits += cr;
      // The concept starts at column 18 and is cut to 34 characters, so it ends at 51 and leaves a
      // blank before the date at 53. The last column is the record number within that month's
      // table, so the same number can come back in another month.
      say_line(*out, {{0, t.c("HOC2")},
                      {5, t.c("HOC3") + trim(t.c("HOC31"))},
                      {11, t.c("HOC32") + trim(t.c("HOC33"))},
                      {18, t.c("HOC4").substr(0, 34)},
                      {53, month_day_year(t)},
                      {64, t.c("HOCOMPR").substr(0, 2)},
                      {66, ledgers::money(d, s.DIGS)},
                      {84, ledgers::money(cr, s.DIGS)},
                      {102, ledgers::money(after, s.DIGS)},
                      {122, transform(static_cast<int64_t>(t.recno()), "99999")}});
      l.running = after;
    }
    over_line(*out, {{0, std::string(126, '_')}});
    return true;
  });
  if (!done) return false;  // cancelled
  say_line(*out, {{44, "TOTAL MOVIMIENTO "}, {66, ledgers::money(debits, s.DIGS)}, {84, ledgers::money(credits, s.DIGS)}},
           true);
  // L71 goes out with this rule and L72 with the SALDO FINAL line, so double strike covers the
  // final balance and ends after it.
  over_line(*out, {{67, std::string(17, '_')}, {85, std::string(17, '_')}, {106, s.L71}});
  // Equals the opening balance plus the debits less the credits printed above, because each listed
  // line moved running and the two totals by the same amounts.
  say_line(*out, {{86, "SALDO FINAL   "}, {102, ledgers::money(l.running, s.DIGS)}, {126, s.L72}}, true);
  over_line(*out, {{84, std::string(36, '_')}});
  ledgers::report_end(*out);
  return true;
}

}  // namespace

// The account and third party of V96AUX1: CODIGO the posting code, OPCION
// "N" when the ledger must not run.
void SUBTERCA() {
  State& s = st();
  Console& c = con();
  // Set first, so that each return before the last question leaves N for V96AUX1, which then
  // closes the tables and stops.
  s.OPCION = "N";
  c.set_colour(s.COLOD);
  c.box(4, 0, 12, 79, " ");
  // On success both tables stay open: V96AUX1 goes on reading HMAE and closes them at its end.
  if (!db().use("HMAE", resolve(s.HMAE + ".DBF"), table::OpenMode::Shared, {resolve(s.HMAE + ".NTX")}) ||
      !db().use("HTER", resolve(s.HTER + ".DBF"), table::OpenMode::Shared,
                {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")})) {
    BLOQUEO();
    return db().close_all();
  }
  std::string code(6, ' ');
  {
    kit::Dialog box({14, 21, 18, 58});
    c.set_colour(s.COLOD);
    c.say(16, 23, L("Código"));
    Fields f;
    f.add(16, 30, code, "@!");
    c.read(f);
  }
  if (trim(code).size() < 6) return;
  s.CODI6 = code;
  s.CODAUX = "  ";
  // HTER was opened last and is the current area, so HMAE is selected again before CTASMOSTRAR
  // runs.
  db().select("HMAE");
  CTASMOSTRAR();
  Amount third;
  {
    kit::Dialog box({14, 21, 18, 58});
    c.set_colour(s.COLOD);
    c.say(16, 23, L("Código ") + code);
    Fields f;
    if (s.NISBAUXI == "S") f.add(16, 36, s.CODAUX, "99");
    c.say(16, 39, "Tercero");
    f.add(16, 47, third, "9999999999");
    c.read(f);
  }
  if (third.is_zero()) return;
  s.TERC1 = str_int(third.whole(), 10);
  s.CODI = s.NISBAUXI == "S" ? s.CODI6 + s.CODAUX : s.CODI6;
  // Both shapes are 20 characters long with the third party in the last ten. For 110505, auxiliary
  // 01 and third party 900123, the code is "11050501*-" and then the number behind four blanks;
  // without auxiliaries the first ten characters are "110505*-" and two blanks. The code is later
  // cut and compared at fixed positions, so the padding can't be dropped.
  s.CODIGO = s.NISBAUXI == "S" ? s.CODI + "*-" + s.TERC1 : s.CODI6 + "*-  " + s.TERC1;
  MOSTRAR1();
  if (s.CREADO == "N") {
    MUSI();
    return;
  }
  kit::Dialog box({18, 30, 22, 48});
  c.set_colour(s.COLOD);
  // The answers count from 1, so Si is 2; whatever else comes back counts as No.
  s.OPCION = kit::ask(20, 32, "Continuar", {{20, 42, "No"}, {20, 45, "Si"}}) == 2 ? "S" : "N";
}

// Declared outside the unnamed namespace because that is where it is defined, further down.
// Declared inside, the name would stand for a different function and the call in V96AUX1 would not
// reach this one.
void REPBALAEXCEL();

namespace {

// Shared by V96AUX1, which fills it, and REPBALAEXCEL, which takes no arguments and so has to find
// the account, periods, headings and opening balance here.
Ledger1 ledger1;

void V96AUX1() {
  State& s = st();
  if (!ledgers::report_start("AUXILIAR DE SUBCUENTA Y TERCEROS", true)) return;
  s.DETA = "AUXILIAR DE SUBCTA Y TERCERO";
  s.NOMARC = "AUXI";
  FORMAEXE();
  SUBTERCA();
  if (s.OPCION == "N") return db().close_all();
  Ledger1& l = ledger1;
  // ledger1 lasts from one run to the next and level_lines appends to line_a, so without this
  // reset a second run would print the levels of both accounts.
  l = Ledger1{};
  l.code = s.CODIGO;
  {
    kit::Saved under({19, 28, 23, 60});
    con().set_colour(s.COLOD);
    l.periods = ledgers::ask_periods(20, 22, 30, period_number(s.MES));
  }
  l.heading = ledgers::periods_line(l.periods, true);
  level_lines(l);
  Table& master = db().at("HMAE");
  // The seek leaves HMAE on the account's row and balance_before works from that row, so nothing
  // may move the table between the two. A code with no row in the chart starts from zero.
  l.opening = master.seek_exact(l.code) ? ledgers::balance_before(master, l.periods.first) : Amount();
  if (s.IMPARC == 3)
    REPBALAEXCEL();
  else
    ledger1_text(l);
  db().close_all();
}

}  // namespace

// V96AUX1's workbook "\VEKTORA\VEKTXT\AUXI.XLSX".
void REPBALAEXCEL() {
  // Asks nothing and looks up no balance: ledger1 must already be complete, as it is when V96AUX1
  // makes this call.
  const State& s = st();
  const Ledger1& l = ledger1;
  const std::string digs = s.DIGS;
  // The lines below name their cells by these keys, so a key changed here has to change there too.
  const reports::Layout cols = {
      {.key = "DCT1", .width = 5, .caption = "DCT1"},
      {.key = "DCTO2", .width = 6, .caption = "DCTO2"},
      {.key = "REFER", .width = 6, .caption = "REFER"},
      {.key = "CONCEPTO", .width = 35, .caption = "CONCEPTO DEL ASIENTO"},
      {.key = "FECHA", .width = 10, .caption = "FECHA"},
      {.key = "CD", .width = 3, .caption = "C D"},
      {.key = "DEBITOS", .width = 15, .caption = "DEBITOS", .picture = digs, .align = reports::Align::Right},
      {.key = "CREDITOS", .width = 15, .caption = "CREDITOS", .picture = digs, .align = reports::Align::Right},
      {.key = "SALDOS", .width = 15, .caption = "S A L D O S", .picture = digs, .align = reports::Align::Right},
      {.key = "REG", .width = 5, .caption = "REG.#", .picture = "99999"},
  };
  const reports::Report r{.name = "AUXI",
                          .title = "AUXILIAR",
                          .columns = cols,
                          .titles = {s.NOMEMP, s.DETA, "Reporte: " + s.FECHA.mdy(), l.heading},
                          .title_column = 4,
                          .caption_row = 9,
                          .first_row = 6};
  ledgers::MonthFiles months;
  if (!months.open(l.periods)) return;
  auto out = reports::make_sink(reports::Destination::Sheet, r);
  if (!out->open()) return;
  out->line(cols, {{"DCT1", l.line_a}}, {.bold = true});
  out->line(cols, {{"DCT1", l.line_b}}, {.bold = true});
  // Two level lines and two skipped rows take up four rows from first_row 6, which leaves
  // caption_row 9 free for the column captions.
  out->skip(2);
  out->line(cols, {{"CREDITOS", "SDO INICIAL"}, {"SALDOS", l.opening}}, {.bold = true});
  Amount running = l.opening, debits, credits;
  // The callback returns true throughout and there is no cancel test here, so the result of visit
  // isn't looked at.
  months.visit([&](int, Table& t) {
    for (; !t.eof(); t.skip()) {
      if (t.c("HOCODIGO") != l.code) continue;
      const Amount d = t.n("HODEBIT"), cr = t.n("HOCREDI");
      // Moved before the line is written, unlike in the text listing: no page heading reads this
      // balance, so the order doesn't matter here.
      running = running + d - cr;
      debits += d;
      credits += cr;
      // Amounts and record numbers go in as values, with their pictures set in the layout, where
      // the text listing turns them into strings itself.
      out->line(cols, {{"DCT1", t.c("HOC2")},
                       {"DCTO2", t.c("HOC3") + trim(t.c("HOC31"))},
                       {"REFER", t.c("HOC32") + trim(t.c("HOC33"))},
                       {"CONCEPTO", t.c("HOC4").substr(0, 34)},
                       {"FECHA", t.d("HOFECHA").mdy()},
                       {"CD", t.c("HOCOMPR").substr(0, 2)},
                       {"DEBITOS", d},
                       {"CREDITOS", cr},
                       {"SALDOS", running},
                       {"REG", static_cast<int64_t>(t.recno())}});
    }
    return true;
  });
  const std::string rule(17, '_');
  out->skip(1);
  out->line(cols, {{"DEBITOS", rule}, {"CREDITOS", rule}, {"SALDOS", rule}});
  out->line(cols, {{"CONCEPTO", "TOTAL MOVIMIENTO "}, {"DEBITOS", debits}, {"CREDITOS", credits}});
  // The user is told where the workbook is only if close succeeds.
  if (out->close()) reports::tell_written(L("Hoja de cálculo grabada en:"), out->written());
}

// ---- V96AUX2: a code of any level --------------------------------------------------------------
namespace {

struct Level2 {
  const char* prompt;
  int digits;
  const char* name;
};
// digits is both the width of the code field and the length the code must have. The menu shows
// these five in order and adds the exit as choice 6, so a new level also means changing the loop
// and the exit number in ask_level, and the table of lengths in chart2.
constexpr Level2 kLevels2[] = {{"A. Clase    ", 1, "Clase"},  {"B. Grupo    ", 2, "Grupo"},
                               {"C. Cuenta   ", 4, "Cuenta"}, {"D. Subcuenta", 6, "Subcta"},
                               {"E. Auxiliar ", 8, "Auxiliar"}};

struct Ledger2 {
  Periods periods;
  std::string code, level, chain, line, heading;
  Amount opening, running;
};

void ledger2_heading(const Ledger2& l, int page) {
  const State& s = st();
  Console& c = con();
  c.say(0, 0, s.L15);
  expanded_row(1, s.NOMEMP);
  expanded_row(2, s.DETA);
  c.say(3, 1, "Reporte ");
  c.say(3, 10, s.FECHA);
  c.say(3, 120, page_number(page));
  expanded_row(3, l.heading);
  c.say(4, centred(65, s.L), s.L);
  c.say(4, 1, s.L15);
  const Texts titles = {{0, "Nivel "},  {9, "Tercero"},    {20, "DCTO"},        {25, "NUMERO"},
                        {33, "CONCEPTO DEL ASIENTO"},      {63, "FECHA"},       {74, "CD"},
                        {77, "DEBITOS  "}, {95, "CREDITOS  "}, {113, "S A L D O S"}, {131, "REG.#"}};
  for (const auto& [col, text] : titles) c.say(5, col, text);
  // One width for each entry of titles, in the same order. The loop runs over titles, so a column
  // added there needs its width here as well.
  const int widths[] = {8, 10, 4, 7, 28, 8, 2, 17, 17, 17, 5};
  for (size_t i = 0; i < titles.size(); ++i) c.say(6, titles[i].first, std::string(static_cast<size_t>(widths[i]), '-'));
  // Double strike on and off on each row: a printer is never left in it.
  c.say(7, 0, s.L71 + l.chain);
  c.say(7, 100, s.L72);
  c.say(8, 0, s.L71 + l.line);
  c.say(8, page == 1 ? 97 : 95, "SALDO INICIAL ");
  // Page 1 shows the balance before the first period; later pages show the one reached by the last
  // line already out.
  c.say(8, 113, page == 1 ? l.opening : l.running, "99,999,999,999.99");
  c.say(8, 130, s.L72);
  st().CL = 10;
}

// "Código inválido" blinking after the field, for 7 seconds or a key.
void invalid_code(int col) {
  const State& s = st();
  con().set_colour(s.COLOW);
  con().say(12, col, L("Código inválido"));
  (void)con().wait_key(7);
  con().set_colour(s.CASEO);
}

// The level and its code; false when the ledger ends.
bool ask_level(Ledger2& l) {
  State& s = st();
  Console& c = con();
  int choice;
  {
    kit::Dialog menu({11, 15, 18, 28});
    std::vector<Prompt> prompts;
    for (int i = 0; i < 5; ++i) prompts.push_back({12 + i, 16, kLevels2[i].prompt});
    prompts.push_back({17, 16, "S. Salir    "});
    c.set_colour(s.COLOD);
    choice = kit::choose(prompts);
  }
  if (choice == 6) return false;
  const Level2& level = kLevels2[choice - 1];
  std::string code(static_cast<size_t>(level.digits), ' ');
  c.set_colour(s.COLOD);
  c.say(12, 33, L("Código"));
  Fields f;
  f.add(12, 40, code, "@!");
  c.read(f);
  // The code is used later as a prefix, so a short one would gather too much: "11" typed for a
  // Cuenta would take in the whole group 11 under the wrong level name.
  if (static_cast<int>(trim(code).size()) < level.digits) {
    // The field starts at column 40, so this leaves one blank after it: a four-digit field ends at
    // 43 and the message starts at 45.
    invalid_code(41 + level.digits);
    return false;
  }
  l.code = code;
  l.level = level.name;
  // Set before ledger2_text builds its report, which takes this text as its title; the page
  // heading prints it too.
  s.DETA = "AUXILIAR DE " + upper(l.level);
  return true;
}

bool ask_periods2(Ledger2& l) {
  State& s = st();
  Console& c = con();
  kit::Saved under({13, 27, 18, 60});
  c.set_colour(s.COLOD);
  l.periods = ledgers::ask_periods(14, 15, 29, 12);
  return kit::ask(17, 30, "", {{17, 30, "Aceptar"}, {17, 38, "Cancelar"}}) == 1;
}

// The chart's rows for the ledger: the parent chain, the code's title row
// (its name and opening balance). False (said on screen) when missing.
bool chart2(Ledger2& l) {
  State& s = st();
  Console& c = con();
  // Tested before opening, so that a chart that doesn't exist gets its own message and BLOQUEO is
  // left for one that can't be opened.
  if (!data_file_exists(s.HMAE + ".DBF")) {
    c.set_colour(s.COLOD);
    c.say(15, 18, L("El Catálogo "));
    c.set_colour(s.COLOV);
    c.say(15, 30, "HM" + s.CODEMP + s.ANO);
    c.set_colour(s.COLOD);
    c.say(15, 40, " no existe");
    MUSI();
    return false;
  }
  if (!db().use("HMAE", resolve(s.HMAE + ".DBF"), table::OpenMode::Shared, {resolve(s.HMAE + ".NTX")})) {
    BLOQUEO();
    return false;
  }
  Table& master = db().current();
  const std::string code = trim(l.code);
  // Turns the length of the code into its depth: 1, 2, 4, 6 and 8 digits give levels 1 to 5. One
  // name fewer is asked for, because the code itself goes on its own line: 110505 is level 4 and
  // gets three parents, while a class gets none and leaves the chain empty.
  const int levels = code.size() == 1 ? 1 : code.size() == 2 ? 2 : code.size() == 4 ? 3 : code.size() == 6 ? 4 : 5;
  const auto names = ledgers::level_names(master, code, levels - 1);
  for (size_t i = 0; i < names.size(); ++i) l.chain += (i ? " /" : "") + names[i].first + " " + names[i].second;
  // The code's own title row: a row under it would lend its balance.
  if (!master.seek_exact(code + "*")) {
    c.set_colour(s.COLOD);
    c.say(15, 18, L("Código no existe"));
    MUSI();
    return false;
  }
  // Name and balance both come from the row the seek has just found, so any other lookup in the
  // chart, such as the parent names, has to come before it.
  l.line = l.level + " " + code + " " + trim(master.c("HMCUENTA"));
  l.opening = ledgers::balance_before(master, l.periods.first);
  return true;
}

// The account part of a line's code, found by where "*-" stands: "110505*-" gives 110505 and
// "11050501*-" gives 11050501. A code with the mark in neither place gives its first eight
// characters.
std::string line_account(const std::string& code) {
  if (code.compare(6, 2, "*-") == 0) return code.substr(0, 6);
  if (code.compare(8, 2, "*-") == 0) return code.substr(0, 8);
  return code.substr(0, 8);
}

void ledger2_text(Ledger2& l) {
  State& s = st();
  ledgers::printing_notice({17, 48}, "Imprimiendo ....", {19, 60}, "Cancelar");
  const reports::Report r{.name = "AUNI",
                          .title = s.DETA,
                          .heading = [&l](int page) { ledger2_heading(l, page); },
                          .last_line = 55,
                          .cancel_key = 'C'};
  ledgers::MonthFiles months;
  // The key puts each month's lines in order of HOCOMPR, then HOC3 and HOC31; the ledger of a
  // posting code opens its months without one.
  if (!months.open(l.periods, "HOCOMPR+HOC3+HOC31", "FIN")) return;
  auto out = reports::make_sink(reports::Destination::Text, r);
  if (!out->open()) return;
  const std::string code = trim(l.code);
  const std::string& digm = s.DIGM;
  l.running = l.opening;
  Amount debits, credits;
  const bool done = months.visit([&](int period, Table& t) {
    const std::string month = s.L71 + kMonths[period - 1] + s.L72;
    say_line(*out, {{centred(120, month), month}});
    for (; !t.eof(); t.skip()) {
      const std::string line_code = t.c("HOCODIGO");
      // A match on the leading digits takes in everything below the code, whoever the third party:
      // 1105 takes lines of 110505 and of 11050501, but not of 1110.
      if (line_code.compare(0, code.size(), code) != 0) continue;
      if (out->cancelled()) return false;
      const Amount d = t.n("HODEBIT"), cr = t.n("HOCREDI"), after = l.running + d - cr;
      debits += d;
      credits += cr;
      say_line(*out, {{0, line_account(line_code)},
                      {9, line_code.substr(10, 10)},
                      {20, t.c("HOC2")},
                      {25, t.c("HOC3") + t.c("HOC31")},
                      {33, t.c("HOC4").substr(0, 28)},
                      {63, t.d("HOFECHA").mdy()},
                      {74, t.c("HOCOMPR").substr(0, 2)},
                      {77, ledgers::money(d, digm)},
                      {95, ledgers::money(cr, digm)},
                      {113, ledgers::money(after, digm)},
                      {131, transform(static_cast<int64_t>(t.recno()), "99999")}});
      // Must stay after say_line: ledger2_heading prints l.running on later pages, and a page
      // opened by this line has to show the balance before it.
      l.running = after;
    }
    say_line(*out, {{76, std::string(17, '-')}, {95, std::string(17, '-')}, {113, std::string(17, '-')}}, true);
    out->skip(1);
    return true;
  });
  if (!done) return;  // cancelled
  const std::string total = "99,999,999,999.99";
  say_line(*out, {{60, "TOTAL MOVIMIENTO "}, {77, transform(debits, total)}, {95, transform(credits, total)}}, true);
  say_line(*out, {{76, std::string(17, '-')}, {95, std::string(17, '-')}}, true);
  ledgers::report_end(*out);
}

void V96AUX2() {
  State& s = st();
  if (!ledgers::report_start("AUXILIAR POR NIVELES", true)) return;
  s.DETA = "AUXILIAR DE";
  s.NOMARC = "AUNI";
  FORMAIA();
  Ledger2 l;
  // Giving up at either question returns without closing tables, since HMAE isn't opened until
  // chart2. From there on, close_all runs whether the listing was made or not.
  if (!ask_level(l) || !ask_periods2(l)) return;
  l.heading = ledgers::periods_line(l.periods, false);
  if (chart2(l)) ledger2_text(l);
  db().close_all();
}

// SUBTERCA and REPBALAEXCEL are registered under their own names as well, besides being called
// directly by V96AUX1.
const RoutineRegistrar reg1("V96AUX1", V96AUX1);
const RoutineRegistrar reg2("V96AUX2", V96AUX2);
const RoutineRegistrar reg_sub("SUBTERCA", SUBTERCA);
const RoutineRegistrar reg_xls("REPBALAEXCEL", REPBALAEXCEL);

}  // namespace
}  // namespace vek
