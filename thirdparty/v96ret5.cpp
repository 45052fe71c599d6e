// The withholding auxiliary month by month: one withholding account or
// sub-account over a range of months, each line with its base, rate and
// value withheld, the running balance from the code's balance before the
// first month, and each line's difference against base x rate.
//
// The running balance adds the lines' values as posted, so the listing
// ends on the books' balance; only the check rounds (a difference under a
// peso is no error).
#include <string>

#include "entry/withholding.h"
#include "ledgers/auxiliary.h"
#include "platform/console/console.h"
#include "reports/report.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/areas.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "shell/vekedi.h"
#include "thirdparty/withholding_auxiliary.h"

namespace vek {
namespace thirdparty {
namespace {

using ledgers::say_line;
using table::Table;

// What one listing covers.
struct Listing {
  std::string code;   // 4 or 6 digits
  std::string name;   // the code's own title
  ledgers::Periods periods;
};

Listing chosen;  // PROIMP's subject, set by V96RET5

void tone() { con().tone(800, 1); }

// The code's title rows: each level down to it must be on the chart.
bool levels_named(Table& chart, Listing& l) {
  const int levels = l.code.size() == 4 ? 3 : 4;
  const auto names = ledgers::level_names(chart, l.code, levels);
  if (static_cast<int>(names.size()) < levels) return false;
  Console& c = con();
  c.set_colour(st().COLOD);
  int row = 16;
  for (const auto& [part, name] : names) {
    if (name.empty()) return false;
    c.say(row++, 14, padr(part, 7) + padr(name, 40));
  }
  l.name = names.back().second;
  return true;
}

// Asks the account (A) or sub-account (B) until one is on the chart with
// its levels; false to leave.
bool ask_code(Table& chart, Listing& l) {
  const State& s = st();
  Console& c = con();
  for (;;) {
    kit::Dialog box({10, 12, 22, 66});
    c.set_colour(s.COLOD);
    const int choice = kit::choose({{12, 14, "A. Cuenta   "}, {13, 14, "B. Subcuenta"}, {14, 14, "S. Salir    "}});
    if (choice == 3) return false;
    const size_t width = choice == 1 ? 4 : 6;
    c.set_colour(s.COLOD);
    c.say(12, 30, "Este auxiliar solo aplica para");
    c.say(13, 30, L("las cuentas de Retención"));
    const int row = 13 + choice;
    c.say(row, 30, L("Código "));
    std::string code(width, ' ');
    Fields f;
    f.add(row, 37, code, std::string(width, '9'));
    c.read(f);
    l.code = trim(code);
    if (l.code.size() != width || !chart.seek_exact(l.code + "*")) {
      c.say(20, 30, "No existe");
      MUSI();
      continue;
    }
    if (!levels_named(chart, l)) {
      tone();
      return false;
    }
    CONTINUAR();
    return st().IMP == "S";
  }
}

// The listing's columns.
const ledgers::Texts kTitles = {{0, "TERCERO   "},         {11, "DCT1"},   {16, "DCTO2"},
                                {22, "CONCEPTO DEL ASIENTO"}, {58, "C D"},    {62, "BASE DE RETENCION"},
                                {80, "PORCE."},              {87, " VALOR RETENIDO  "},
                                {105, "   DIFERENCIAS   "},  {123, "REG.#"}};
const ledgers::Texts kRules = {{0, std::string(10, '-')},  {11, "----"},
                               {16, "-----"},              {22, std::string(35, '-')},
                               {58, "---"},                {62, std::string(17, '-')},
                               {80, "------"},             {87, std::string(17, '-')},
                               {105, std::string(17, '-')}, {123, "-----"}};

void heading(const Listing& l, const std::string& range, int page) {
  const State& s = st();
  Console& c = con();
  ledgers::expanded_row(1, s.NOMEMP);
  ledgers::expanded_row(2, s.DETA);
  ledgers::expanded_row(3, range);
  c.say(4, ledgers::centred(69, s.L), s.L);
  c.say(5, 0, "Reporte ");
  c.say(5, 10, s.FECHA);
  c.say(5, 120, ledgers::page_number(page));
  for (const auto& [col, text] : kTitles) c.say(6, col, text);
  for (const auto& [col, text] : kRules) c.say(7, col, text);
  const std::string code = padr(l.code, 10);
  c.say(8, 0, s.L71 + "Subcta  " + code.substr(0, 6) + " " + code.substr(6, 4) + " " + l.name + s.L72);
  st().CL = 10;
}

// One movement line: the check of a rated line, the running balance.
struct Totals {
  Amount running, bases;
};
void movement_line(reports::Sink& out, const Table& m, Totals& t) {
  const State& s = st();
  const Amount debit = m.n("HODEBIT"), credit = m.n("HOCREDI"), base = m.n("HORTE");
  const Amount value = debit - credit;
  t.running += value;
  t.bases += base;
  const std::string text = m.c("HORTEP");
  ledgers::Texts cells = {{0, m.c("HOCODIGO").substr(10, 10)},
                          {11, m.c("HOC2")},
                          {16, m.c("HOC3")},
                          {22, m.c("HOC4")},
                          {58, m.c("HOCOMPR").substr(0, 2)},
                          {62, ledgers::money(base, s.DIGM)},
                          {80, text + "%"},
                          {87, ledgers::money(value, s.DIGM)},
                          {123, transform(m.n("HOREGI").whole(), "99999")}};
  if (const std::optional<Amount> rate = entry::posted_rate(text)) {
    const std::string code = m.c("HOCODIGO");
    const Amount diff = entry::expected_withholding(base, *rate, entry::rate_base(code)) - value.round(0).abs();
    if (diff.abs() >= Amount::of(1)) {
      cells.push_back({105, "Error"});
      cells.push_back({110, transform(diff, "999,999.00")});
    }
  }
  say_line(out, cells);
}

}  // namespace
}  // namespace thirdparty

void PROIMP() {
  using namespace thirdparty;
  State& s = st();
  const Listing& l = chosen;
  const std::string range = ledgers::periods_line(l.periods, false);
  auto out = reports::make_sink(reports::Destination::Text,
                                {.name = s.NOMARC,
                                 .title = s.DETA,
                                 .heading = [&l, &range](int page) { heading(l, range, page); },
                                 .last_line = 55});
  Table& chart = db().at("HMAE");
  Totals t;
  if (chart.seek_exact(l.code + "*")) t.running = ledgers::balance_before(chart, l.periods.first);
  ledgers::MonthFiles months;
  if (!months.open(l.periods) || !out->open()) return;
  const bool read = months.visit([&](int period, Table& month) {
    month.set_order(0);
    month.set_field_filter(table::FieldFilter::begins("HOCODIGO", l.code));
    const std::string name = upper(ledgers::period_name(period));
    say_line(*out, {{0, s.L71}, {(120 - static_cast<int>(name.size())) / 2, name},
                    {87, ledgers::money(t.running, s.DIGM) + s.L72}});
    for (month.go_top(); !month.eof(); month.skip()) {
      if (out->cancelled()) return false;
      movement_line(*out, month, t);
    }
    say_line(*out, {{0, std::string(120, '-')}});
    return true;
  });
  if (!read) return;  // cancelled
  say_line(*out, {{0, "TOTAL MOVIMIENTO "}, {62, ledgers::money(t.bases, s.DIGM)}, {87, ledgers::money(t.running, s.DIGM)}},
           true);
  if (s.IMPARC == 2) {
    out->skip(2);
    say_line(*out, {{0, "Nombre Archivo  : " + s.NOMARC + ".TXT"}}, true);
    say_line(*out, {{0, "Carpeta Destino : " + s.CFILE}}, true);
  }
  out->eject();
  if (out->close() && s.IMPARC == 2) PE(s.CFILE);
}

void V96RET5() {
  using namespace thirdparty;
  State& s = st();
  struct Closer {
    ~Closer() { db().close_all(); }
  } closer;
  if (!ledgers::report_start("AUXILIAR RETENCIONES EN LA FUENTE", false)) return;
  s.DETA = "     AUXILIAR RETENCIONES EN LA FUENTE       ";
  s.NOMARC = "INFORME";
  FORMAIA();
  if (!open_with_index("HMOV", s.HMOV) || !open_with_index("HMAE", s.HMAE)) return BLOQUEO();
  Listing l;
  if (!ask_code(db().at("HMAE"), l)) return;
  con().set_colour(s.COLOD);
  l.periods = ledgers::ask_periods(20, 21, 30, period_number(s.MES));
  con().say(22, 30, "Procesando  ....");
  chosen = l;
  PROIMP();
}

namespace {
const RoutineRegistrar reg("V96RET5", V96RET5);
}  // namespace

}  // namespace vek
