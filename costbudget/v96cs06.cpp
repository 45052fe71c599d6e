// V96CS06, the ledger of one centre, one sub-account or auxiliary and one
// third party over a range of months: the balance before the first month,
// then each month's journal lines with a running balance, the totals and
// the final balance. The cost-centre row gives the opening balance and the
// name; without a row the opening is 0 and the name the third party's.
#include "catalog/centres.h"
#include "catalog/codes.h"
#include "costbudget/centre_page.h"
#include "costbudget/centre_rows.h"
#include "ledgers/auxiliary.h"
#include "ledgers/gather.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::costbudget {
namespace {

using ledgers::Texts;
using table::Table;

const char* const kMonths[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                               "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

struct Ledger {
  std::string key;  // the centre's posting row: centre, account, third party
  std::string name;
  ledgers::Periods periods;
  Amount running;
};

bool open_tables() {
  const State& s = st();
  if (db().use("HCTO", resolve(s.HCTO + ".DBF"), table::OpenMode::Shared, {resolve(s.HCTO + ".NTX")}) &&
      db().use("HTER", resolve(s.HTER + ".DBF"), table::OpenMode::Shared,
               {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")}))
    return true;
  BLOQUEO();
  db().close_all();
  return false;
}

// The centre, account and third party; false when the ledger does not run.
bool ask_key(Ledger& l) {
  Console& c = con();
  kit::draw_box({14, 21, 18, 58});
  std::string code(10, ' ');
  c.say(16, 22, L("Código"));
  Fields f;
  f.add(16, 29, code, "@!");
  c.read(f);
  const size_t n = trim(code).size();
  if (n < 8 || n == 9) return false;
  Amount third;
  c.say(16, 40, "Tercero");
  Fields t;
  t.add(16, 48, third, "9999999999");
  c.read(t);
  if (third.whole() <= 0) return false;
  l.key = catalog::centre_query_code(code, third.whole());
  return kit::ask(20, 32, "Continuar", {{20, 42, "No"}, {20, 45, "Si"}}) == 2;
}

// The opening balance and the name: the centre's row, else 0 and the
// third party's own name.
void opening(Ledger& l) {
  Table& centres = db().at("HCTO");
  if (centres.seek_exact(l.key)) {
    l.name = trim(centres.c("HSCUENTA"));
    l.running = amounts_of(centres, l.periods.first).before;
    return;
  }
  l.running = Amount();
  Table& thirds = db().at("HTER");
  thirds.set_order(1);
  l.name = thirds.seek_exact(l.key.substr(12, 10)) ? trim(thirds.c("HTNOMBRE")) : std::string();
}

int heading(const Ledger& l, int page) {
  const State& s = st();
  Console& c = con();
  c.say(0, 0, s.L15);
  ledgers::expanded_row(1, s.NOMEMP);
  ledgers::expanded_row(2, s.DETA);
  ledgers::expanded_row(3, s.DETA1);
  c.say(3, ledgers::centred(65, s.L), s.L);
  c.say(4, 1, "Reporte ");
  c.say(4, 10, s.FECHA);
  c.say(4, 120, ledgers::page_number(page));
  const Texts titles = {{0, "DCT1"},        {5, "DCTO2"},       {11, "REFER"},       {24, "CONCEPTO DEL ASIENTO"},
                        {53, " FECHA"},     {62, "C D"},        {68, "  DEBITOS  "}, {87, " CREDITOS  "},
                        {105, "S A L D O S"}, {121, "REG.#"}};
  for (const auto& [col, text] : titles) c.say(5, col, text);
  for (auto [col, n] : {std::pair{0, 4}, {5, 5}, {11, 5}, {17, 35}, {53, 7}, {62, 3}, {66, 17}, {84, 17}, {102, 17},
                        {120, 6}})
    c.say(6, col, std::string(static_cast<size_t>(n), '_'));
  c.say(7, 1, s.L71);
  c.say(8, 0, L("Nit/Céd/Cód=") + l.key.substr(12, 10) + " " + l.name);
  c.say(9, 86, "SALDO INICIAL ");
  c.say(9, 102, ledgers::money(l.running, s.DIGS));
  c.say(9, 120, s.L72);
  return 10;
}

// False when cancelled.
bool print(Ledger& l, ledgers::MonthFiles& months) {
  const State& s = st();
  ledgers::printing_notice({21, 53}, "Imprimiendo ....", {23, 67}, "Interrumpir");
  CentrePage page({.name = "AUXI", .limit = 55, .heading = [&l](int p) { return heading(l, p); }});
  if (!page.open()) return false;
  page.new_page();
  const std::string centre = l.key.substr(0, 2), account = l.key.substr(2);
  Amount debits, credits;
  const bool done = months.visit([&](int period, Table& t) {
    t.set_field_filter(table::FieldFilter::equals("HOCODIGO", account));
    t.go_top();
    const std::string month = period <= 12 ? kMonths[period - 1] : "";
    page.put(0, 0, {{ledgers::centred(126, month), month}});
    for (; !t.eof(); t.skip()) {
      if (!begins(t.c("HOCTO"), centre)) continue;
      if (page.cancelled()) return false;
      const Amount d = t.n("HODEBIT"), cr = t.n("HOCREDI");
      // The balance moves once the line is out: a heading this line calls
      // for carries the balance before it.
      const Amount after = l.running + d - cr;
      debits += d;
      credits += cr;
      const uint32_t rec = t.recno();
      page.put(1, 1, {{0, t.c("HOC2")},
                      {5, t.c("HOC3") + trim(t.c("HOC31"))},
                      {11, t.c("HOC32") + trim(t.c("HOC33"))},
                      {18, t.c("HOC4").substr(0, 34)},
                      {53, t.d("HOFECHA").dmy()},
                      {64, t.c("HOCOMPR").substr(0, 2)},
                      {66, ledgers::money(d, s.DIGS)},
                      {84, ledgers::money(cr, s.DIGS)},
                      {102, ledgers::money(after, s.DIGS)},
                      {122, rec <= 9999 ? transform(static_cast<int64_t>(rec), "9999") : std::to_string(rec)}});
      l.running = after;
    }
    page.put(0, 1, {{0, std::string(126, '_')}});
    return true;
  });
  if (!done) return false;  // cancelled
  page.put(1, 1, {{44, "TOTAL MOVIMIENTO "}, {66, ledgers::money(debits, s.DIGS)}, {84, ledgers::money(credits, s.DIGS)}});
  page.over({{67, std::string(17, '_')}, {85, std::string(17, '_')}, {106, s.L71}});
  page.put(1, 1, {{86, "SALDO FINAL   "}, {102, ledgers::money(l.running, s.DIGS)}, {126, s.L72}});
  page.over({{84, std::string(36, '_')}});
  page.end();
  return true;
}

void V96CS06() {
  State& s = st();
  if (!ledgers::report_start("COSTOS Y TERCEROS", false)) return;
  s.DETA = "AUXILIAR DE SUBCTA Y TERCERO";
  s.NOMARC = "AUXI";
  FORMAIA();
  if (!open_tables()) return;
  Ledger l;
  if (!ask_key(l)) return db().close_all();
  const int current = std::min(period_number(s.MES), 12);
  l.periods = ledgers::ask_periods(20, 22, 31, current);
  s.DETA1 = ledgers::periods_line(l.periods, true);
  opening(l);
  // Every month open before the first line: a refusal is said on the
  // screen and nothing is printed.
  ledgers::MonthFiles months;
  if (months.open(l.periods)) (void)print(l, months);
  db().close_all();
}

const RoutineRegistrar reg("V96CS06", V96CS06);

}  // namespace
}  // namespace vek::costbudget
