// The ledgers of one third party: V96AUX3 lists its lines over a range of
// periods grouped by posting code, each group from its balance before the
// first period with a running balance and its totals; V96AUX4 lists its
// balance at the end of the period on each posting code, by name or code.
// The chart they read is this workstation's copy (VEKB<mm> in its work
// folder), so no other station refills it mid-report.
#include <memory>
#include <string>

#include "catalog/layouts.h"
#include "ledgers/auxiliary.h"
#include "ledgers/gather.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "reports/report.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/period.h"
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
using ledgers::over_line;
using ledgers::page_number;
using ledgers::Periods;
using ledgers::say_line;
using ledgers::Texts;
using table::FieldSpec;
using table::OpenMode;
using table::Table;

// The period of the books for the length of a report, put back on every
// way out of it.
class PeriodGuard {
 public:
  // Remembers the period in force when it is made, so it has to be created before anything changes
  // MES or AANO.
  PeriodGuard() : mes_(st().MES), year_(st().AANO) {}
  ~PeriodGuard() { to(mes_); }
  // Changes the month within the remembered year, then has the names that depend on the period set
  // again. The destructor takes the same path, so the period and its names go back together.
  void to(const std::string& mes) {
    set_period(mes, year_);
    names_for_period();
  }

 private:
  std::string mes_;
  int year_;
};

// This workstation's copy of the chart (the rows `keep` takes, all without
// one), open exclusively under "HBAL" and indexed on `key`.
Table* chart_copy(const table::Predicate& keep, const std::string& key) {
  const State& s = st();
  // The month in force goes into the name: with MES at 03 the copy is VEKB03. V96AUX3 has moved
  // the period to its first month by then, so that month names the copy.
  const std::string name = "VEKB" + s.MES;
  // HMAE must already be open; both callers open it before coming here.
  Table* master = db().find("HMAE");
  try {
    // A filter left on the chart would hide rows from the copy, so it is cleared and keep alone
    // decides what goes in.
    master->set_filter(nullptr);
    master->copy_to(work_path(name + ".DBF"), {.fields = {}, .cond = keep});
  } catch (const table::TableError&) {
    return nullptr;
  }
  // A failed copy and a failed opening both come back as null, which the callers answer with
  // BLOQUEO.
  if (!db().use("HBAL", work_path(name + ".DBF"), OpenMode::Exclusive)) return nullptr;
  Table& t = db().current();
  // Built anew for each copy, because the two reports use the same names with different keys: by
  // code for lookups in V96AUX3, in printing order in V96AUX4.
  t.index_on(key, work_path(name + ".NTX"));
  return &t;
}

// Table and index names come without extension. The list of indexes is taken by value, so it can
// be turned into full paths in place without touching the caller's.
bool open_shared(const char* alias, const std::string& base, std::vector<std::string> indexes) {
  for (std::string& i : indexes) i = resolve(i + ".NTX");
  return db().use(alias, resolve(base + ".DBF"), OpenMode::Shared, indexes);
}

// "Ene.05/2015": a line's date in the third party's ledger.
std::string letter_date(const Date& d) {
  // An empty date gives eleven blanks, the width of "Ene.05/2015".
  if (d.empty()) return std::string(11, ' ');
  return month_name(d.month()).substr(0, 3) + "." + str_int(d.day(), 2) + "/" + std::to_string(d.year());
}

// ---- V96AUX3 ---------------------------------------------------------------------------------

// The work table of the third party's lines.
std::vector<FieldSpec> car1_fields() {
  std::vector<FieldSpec> f = {{"HOVALOR", 'N', 14, 2}};
  for (FieldSpec spec : ledgers::year_query_fields()) {
    if (spec.name == "HOR") spec.name = "HOF";
    f.push_back(spec);
  }
  f.push_back({"HPCODIGO", 'C', 20, 0});
  return f;
}

// ask_third fills third, name and periods; V96AUX3 then adds heading and line4. ThirdReport keeps
// a reference to it, so it has to last as long as the listing.
struct ThirdLedger {
  std::string third;  // 10 right-aligned digits
  std::string name, line4, heading;
  Periods periods;
};

// The third party's card on rows 6-11.
void card(const Table& t) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOD);
  c.say(6, 2, "Nombre    :");
  c.say(7, 2, "Clase     :");
  // The label depends on the class, but the value beside it comes from HTTELEFO in either case.
  c.say(8, 2, t.c("HTCLASES") == "C" ? "Identidad :" : L("Teléfono  :"));
  c.say(9, 2, L("Dirección :"));
  c.say(10, 2, L("Registros : Ene.     Feb.     Mar.     Abr.     May.     Jun."));
  c.say(11, 12, L("  Jul.     Ago.     Sep.     Oct.     Nov.     Dic.     Total"));
  const std::string kind = t.c("HTCLASES");
  c.say(6, 14, t.c("HTNOMBRE"));
  c.say(7, 14, kind == "C" ? L("Código") : kind == "I" ? std::string("Nit") : kind == "N" ? L("Cédula") : std::string());
  c.say(8, 14, t.c("HTTELEFO"));
  c.say(9, 14, t.c("HTDIRECC"));
  int64_t total = 0;
  for (int p = 1; p <= 12; ++p) {
    const int64_t n = t.n("HTNUM" + strzero(p, 2)).whole();
    total += n;
    // Six months to a row, nine columns apart: August, p = 8, goes on row 11 at 18 + 9 * 1 = 27.
    c.say(p <= 6 ? 10 : 11, 18 + 9 * ((p - 1) % 6), n, "9999");
  }
  c.say(11, 74, total, "9999");
}

// The third party and the periods; false when the report ends.
bool ask_third(ThirdLedger& l) {
  State& s = st();
  Console& c = con();
  Amount number;
  {
    kit::Dialog box({14, 21, 18, 58});
    c.set_colour(s.COLOD);
    c.say(16, 23, "Tercero");
    Fields f;
    f.add(16, 31, number, "9999999999");
    c.read(f);
  }
  if (number.is_zero()) return false;
  // Padded to ten characters because the number is sought in HTER, and later compared with the end
  // of each posting code, in that form.
  l.third = str_int(number.whole(), 10);
  Table& thirds = db().at("HTER");
  // Order 1 is the first index HTER was opened with, HTE1.
  thirds.set_order(1);
  if (!thirds.seek_exact(l.third)) {
    MUSI();
    return false;
  }
  l.name = trim(thirds.c("HTNOMBRE"));
  card(thirds);
  {
    kit::Dialog box({18, 30, 22, 48});
    c.set_colour(s.COLOD);
    // Just the second answer, Si, goes on. The periods are asked for after it, so a refusal here
    // leaves them unset.
    if (kit::ask(20, 32, "Continuar", {{20, 42, "No"}, {20, 45, "Si"}}) != 2) return false;
  }
  kit::Saved under({19, 28, 23, 60});
  c.set_colour(s.COLOD);
  l.periods = ledgers::ask_periods(20, 22, 30, period_number(s.MES));
  return true;
}

// The third party's lines of the periods into CAR1.
bool gather_third(Table& car1, const ThirdLedger& l) {
  Console& c = con();
  c.set_colour(st().COLOD);
  c.clear(4, 0, 24, kCols - 1);
  for (int p = l.periods.first; p <= l.periods.last; ++p) {
    const std::string base = ledgers::month_file(p);
    // A month without a table is passed over and adds no lines, while one that is there but can't
    // be read stops the report with BLOQUEO.
    if (!data_file_exists(base + ".DBF")) continue;
    c.say(6, 25, "Generando archivos");
    c.say(7, 25, base);
    c.say(8, 25, l.third);
    try {
      car1.append_from(resolve(base + ".DBF"),
                       [&l](const Table& r) { return r.c("HOCODIGO").compare(10, 10, l.third) == 0; });
    } catch (const table::TableError&) {
      BLOQUEO();
      return false;
    }
  }
  car1.commit();
  return true;
}

// The chain of title names over a posting code (class to sub-account),
// cut to 130.
std::string chain(Table& chart, const std::string& code) {
  // Four names end at the sub-account, so an auxiliary isn't in the chain.
  const auto names = ledgers::level_names(chart, code.substr(0, 8), 4);
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? " /" : "") + names[i].first + " " + names[i].second;
  return out.substr(0, 130);
}

// Prints one group at a time: open_group, then line for each entry, then close_group, with
// grand_total once after the last. running_, debits_ and credits_ belong to the open group, while
// all_debits_ and all_credits_ build up across groups. It holds references to the ledger, the
// chart and the sink, so those have to outlive it.
class ThirdReport {
 public:
  ThirdReport(const ThirdLedger& l, Table& chart, reports::Sink& out) : l_(l), chart_(chart), out_(out) {}

  void heading(int page) {
    const State& s = st();
    Console& c = con();
    c.say(0, 0, s.L15);
    expanded_row(1, s.NOMEMP);
    expanded_row(2, s.DETA);
    expanded_row(3, l_.heading);
    c.say(4, 1, "Reporte ");
    c.say(4, 10, s.FECHA);
    c.say(4, 120, page_number(page));
    // The third party's number and name go on the first page alone.
    if (page == 1) c.say(4, centred(128, l_.line4), l_.line4);
    const Texts titles = {{0, "DCT1"},   {5, "DCTO2"},        {18, "CONCEPTO DEL ASIENTO"}, {48, "FECHA"},
                          {59, "CD"},    {63, "COSTO"},        {75, "  DEBITOS  "},         {91, " CREDITOS  "},
                          {110, "  SALDOS   "}, {125, L("REG.Nº")}};
    for (const auto& [col, text] : titles) c.say(5, col, text);
    const Texts dashes = {{0, "----"}, {5, "-----"}, {11, std::string(35, '-')}, {48, std::string(10, '-')},
                          {59, "--"},  {63, "-----"}, {70, std::string(17, '-')}, {88, std::string(17, '-')},
                          {106, std::string(17, '-')}, {125, "------"}};
    for (const auto& [col, text] : dashes) c.say(6, col, text);
    st().CL = page == 1 ? 7 : 8;
  }

  // The group of a posting code: its chain, its name and opening balance.
  void open_group(const std::string& code, bool first) {
    const State& s = st();
    code_ = code;
    // A code missing from the chart keeps this text as its name and starts from zero, so its
    // entries are still listed and still count in the totals.
    std::string name = ledgers::wrong_account();
    Amount opening;
    // Name and balance are read right after the seek, because chain looks up other rows in the
    // same chart further down.
    if (chart_.seek_exact(code)) {
      name = trim(chart_.c("HMCUENTA"));
      opening = ledgers::balance_before(chart_, l_.periods.first);
    }
    running_ = opening;
    // The grand totals are left alone here; clearing them too would leave grand_total with the
    // last group's sums.
    debits_ = credits_ = Amount();
    say_line(out_, {{0, chain(chart_, code)}});
    const int at = first ? 90 : 92;
    say_line(out_, {{0, s.L71 + ledgers::account_part(code)},
                    {9, code.substr(10, 10) + " " + name},
                    {at, "SALDO INICIAL"},
                    {at + 18, ledgers::money(opening, s.DIGM)},
                    {at + 36, s.L72}},
             true);
    if (!first) out_.skip(1);
  }

  void line(const Table& t) {
    const State& s = st();
    const Amount d = t.n("HODEBIT"), c = t.n("HOCREDI");
    // Can move before the line goes out, since this report's heading prints no balance. With 500
    // carried, no debit and a credit of 200, the line shows 300.
    running_ = running_ + d - c;
    debits_ += d;
    credits_ += c;
    all_debits_ += d;
    all_credits_ += c;
    // The record number printed is the one stored in HOREGI: CAR1 is a work table with numbering
    // of its own, so its recno would not lead back to the entry.
    say_line(out_, {{0, t.c("HOC2")},
                    {5, t.c("HOC3")},
                    {11, t.c("HOC4")},
                    {48, letter_date(t.d("HOFECHA"))},
                    {61, t.c("HOCOMPR").substr(0, 2)},
                    {63, t.c("HOCTO")},
                    {70, ledgers::money(d, s.DIGM)},
                    {88, ledgers::money(c, s.DIGM)},
                    {106, ledgers::money(running_, s.DIGM)},
                    {127, transform(t.n("HOREGI").whole(), "99999")}});
  }

  void close_group(bool last) {
    const State& s = st();
    if (code_.empty()) return;
    say_line(out_, {{70, std::string(36, '-')}}, true);
    say_line(out_, {{35, "TOTAL " + code_}, {70, ledgers::money(debits_, s.DIGM)}, {88, ledgers::money(credits_, s.DIGM)}},
             true);
    say_line(out_, {{70, std::string(36, '-')}}, true);
    // A blank line parts two groups; after the last one the grand total follows directly.
    if (!last) out_.skip(1);
  }

  void grand_total() {
    const State& s = st();
    say_line(out_, {{70, std::string(36, '=')}}, true);
    say_line(out_, {{40, "TOTAL MOVIMIENTO DEL MES"},
                    {70, ledgers::money(all_debits_, s.DIGM)},
                    {88, ledgers::money(all_credits_, s.DIGM)}},
             true);
    say_line(out_, {{70, std::string(36, '=')}}, true);
  }

 private:
  const ThirdLedger& l_;
  Table& chart_;
  reports::Sink& out_;
  std::string code_;
  Amount running_, debits_, credits_, all_debits_, all_credits_;
};

bool third_listing(const ThirdLedger& l, Table& chart, Table& car1) {
  State& s = st();
  // The report needs the sink and the sink needs a heading that calls the report. The pointer
  // breaks the circle: the callback refers to it while it is empty, and it is filled before open,
  // so it is set by the time a page can start.
  std::unique_ptr<ThirdReport> report;
  const reports::Report r{.name = "AUXI",
                          .title = s.DETA,
                          .heading = [&report](int page) { report->heading(page); },
                          .last_line = 55};
  auto out = reports::make_sink(reports::Destination::Text, r);
  report = std::make_unique<ThirdReport>(l, chart, *out);
  INTERRUMPIR();
  if (!out->open()) return false;
  std::string group;
  for (car1.go_top(); !car1.eof(); car1.skip()) {
    const std::string code = car1.c("HOCODIGO");
    // A new code closes the group before it and opens its own. For lines of accounts A, A and B, A
    // is opened, gets two lines and is closed when B arrives; B is closed after the loop. This
    // needs CAR1 sorted by code, or an account would be split into several groups, each starting
    // again from the opening balance.
    if (code != group) {
      if (!group.empty()) report->close_group(false);
      report->open_group(code, group.empty());
      group = code;
    }
    // A cancel leaves at once, without closing the group or printing totals.
    if (out->cancelled()) return false;
    report->line(car1);
  }
  if (group.empty())
    say_line(*out, {});  // the heading, for the zero totals under it
  else
    report->close_group(true);
  report->grand_total();
  ledgers::report_end(*out);
  return true;
}

void V96AUX3() {
  State& s = st();
  if (!ledgers::report_start("AUXILIAR TERCERO MOVIMIENTO", false)) return;
  // Declared ahead of closer and so destroyed after it: whichever return is taken, the tables are
  // closed first and the period is put back afterwards.
  PeriodGuard period;
  struct Closer {
    ~Closer() { db().close_all(); }
  } closer;
  auto car1 = ledgers::work_table("CAR1", car1_fields());
  auto car2 = ledgers::work_table("CAR2", ledgers::year_query_fields());
  if (!car1 || !car2 || !open_shared("HMAE", s.HMAE, {s.HMAE}) || !open_shared("HTER", s.HTER, {s.HTE1, s.HTE2}) ||
      !open_shared("HMOV", s.HMOV, {s.HMOV}))
    return BLOQUEO();
  ThirdLedger l;
  if (!ask_third(l)) return;
  // Comes after ask_third, which hands the user's own period to the question about periods, and
  // before chart_copy, which names its copy by the month.
  period.to(strzero(l.periods.first, 2));
  l.heading = ledgers::periods_line(l.periods, true);
  if (!gather_third(*car1, l)) return;
  s.DETA = "         AUXILIAR TERCERO MOVIMIENTO         ";
  l.line4 = trim(l.third) + " " + l.name;
  s.NOMARC = "AUXI";
  FORMAIA();
  Console& c = con();
  c.set_colour(s.COLOD);
  c.say(12, 16, "Por favor espere....");
  c.say(14, 16, L("Procesando Catálogo de Cuentas...."));
  // An empty predicate copies the whole chart. The index on HMCODIGO is what open_group needs to
  // find an account by its code.
  Table* chart = chart_copy({}, "HMCODIGO");
  if (!chart) return BLOQUEO();
  // HOCODIGO leads the key because third_listing starts a group at each change of code; the other
  // fields order the entries within it. It is built once gather_third has put in the lines.
  car1->index_on("HOCODIGO+DTOC(HOFECHA)+HOCOMPR+HOC3+HOC2", work_path("MOV.NTX"));
  c.say(15, 16, "Procesando Movimiento....");
  third_listing(l, *chart, *car1);
}

// ---- V96AUX4 ---------------------------------------------------------------------------------

void balances_heading(const std::string& order, int page) {
  const State& s = st();
  Console& c = con();
  c.say(0, 0, s.L15);
  expanded_row(1, s.NOMEMP);
  expanded_row(2, s.DETA);
  c.say(3, 1, "Reporte ");
  c.say(3, 10, s.FECHA);
  expanded_row(3, s.DETA1);
  c.say(4, centred(65, s.L), s.L);
  c.say(4, 117, order);
  c.say(5, 1, "CODIGO");
  c.say(5, 10, "TERCERO");
  c.say(5, 28, "NOMBRE DE LA CUENTA");
  c.say(5, 67, "P A R C I A L E S");
  c.say(5, 120, page_number(page));
  c.say(6, 1, std::string(19, '-'));
  c.say(6, 22, std::string(35, '-'));
  c.say(6, 58, std::string(35, '-'));
  c.say(6, 120, std::string(11, '-'));
  st().CL = 8;
}

// One posting row: its code, its name and its balance through the period.
void balance_row(reports::Sink& out, const Table& row) {
  const State& s = st();
  const std::string code = row.c("HMCODIGO");
  // period_balance asks for the fields it needs by name through this callback, which reads them
  // from the current row; through is the balance up to and including the period in MES.
  const Amount balance =
      period_balance([&row](std::string_view f) { return row.n(f); }, period_number(s.MES)).through;
  // Characters 8 and 9 are left out: an eight-digit code loses its "*-" there, and a six-digit one
  // two blanks, so it prints as "110505*-".
  say_line(out, {{1, code.substr(0, 8) + " " + code.substr(10, 10)},
                 {22, row.c("HMCUENTA")},
                 {75, ledgers::money(balance, s.DIGS)}});
}

void V96AUX4() {
  State& s = st();
  if (!ledgers::report_start("AUXILIAR SALDOS TERCERO", true)) return;
  s.DETA = "AUXILIAR SALDOS TERCERO";
  s.NOMARC = "AUXI";
  FORMAIA();
  Console& c = con();
  Amount number;
  int order;
  {
    kit::Dialog box({11, 18, 20, 64});
    c.set_colour(s.COLOD);
    c.say(12, 20, "Digite Tercero ");
    Fields f;
    f.add(12, 35, number, "9999999999");
    c.read(f);
    // Leaves before closer exists, which is in order because no table has been opened yet.
    if (number.is_zero()) return;
    c.set_colour(s.COLOD);
    c.say(14, 25, "ORDEN");
    order = kit::choose({{15, 20, L("Alfabético")}, {16, 20, L("Numérico  ")}});
    c.set_colour(s.COLOD);
    c.say(19, 43, "Procesando  ....");
  }
  struct Closer {
    ~Closer() { db().close_all(); }
  } closer;
  if (!open_shared("HMAE", s.HMAE, {s.HMAE})) return BLOQUEO();
  const std::string third = str_int(number.whole(), 10);
  // The copy holds this third party's rows alone, so the last ten characters are the same in all
  // of them. The second key therefore sorts by account code, and the first by account name, with
  // the code deciding between equal names. SUBS counts from 1, so position 11 there is position 10
  // in the comparison.
  Table* rows = chart_copy([&third](const Table& r) { return r.c("HMCODIGO").compare(10, 10, third) == 0; },
                          order == 1 ? "HMCUENTA+SUBS(HMCODIGO,1,8)+SUBS(HMCODIGO,11,10)"
                                     : "SUBS(HMCODIGO,11,10)+SUBS(HMCODIGO,1,8)");
  if (!rows) return BLOQUEO();
  const std::string label = order == 1 ? L("1. Alfabético") : L("2. Numérico");
  ledgers::printing_notice({19, 43}, "Imprimiendo     ", {23, 70}, "Cancelar");
  // The callback refers to label, which is declared before the sink and so outlasts it.
  const reports::Report r{.name = "AUXI",
                          .title = s.DETA,
                          .heading = [&label](int page) { balances_heading(label, page); },
                          .last_line = 58,
                          .cancel_key = 'C'};
  auto out = reports::make_sink(reports::Destination::Text, r);
  if (!out->open()) return;
  bool any = false;
  for (rows->go_top(); !rows->eof(); rows->skip()) {
    // A cancel returns without report_end; closer still closes the tables.
    if (out->cancelled()) return;
    balance_row(*out, *rows);
    any = true;
  }
  if (!any) say_line(*out, {});  // the heading alone
  ledgers::report_end(*out);
}

const RoutineRegistrar reg3("V96AUX3", V96AUX3);
const RoutineRegistrar reg4("V96AUX4", V96AUX4);
}  // namespace
}  // namespace vek
