// The movement listing on the report pipeline: one layout of the journal
// line for the text page and the sheet, the page heading of the 132-column
// listing, and the closing totals.
#include "reports/consimpre.h"

#include "platform/console/console.h"
#include "reports/report.h"
#include "reports/sinks.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

using reports::Column;
using reports::Layout;
using reports::Row;

constexpr int kLastLine = 58;

// One journal line, at its column of the 132-column page.
Layout line_layout() {
  const std::string& digs = st().DIGS;
  return {{.key = "CODIGO", .col = 0, .width = 8, .caption = "CODIGO"},
          {.key = "TERCERO", .col = 10, .width = 11, .caption = L("Nit/Céd/Cód")},
          {.key = "CTO", .col = 22, .width = 3, .caption = "Cto"},
          {.key = "DCT1", .col = 25, .width = 4, .caption = "DCT1"},
          {.key = "DCTO2", .col = 30, .width = 6, .caption = "DCTO2"},
          {.key = "CONCEPTO", .col = 36, .width = 36, .caption = "CONCEPTO DEL ASIENTO"},
          {.key = "FECHA", .col = 72, .width = 11, .caption = "FECHA", .show = reports::line_date},
          {.key = "CD", .col = 85, .width = 3, .caption = "CD"},
          {.key = "DEBITO", .col = 88, .width = 17, .caption = "DEBITOS", .picture = digs,
           .align = reports::Align::Right},
          {.key = "CREDITO", .col = 106, .width = 17, .caption = "CREDITOS", .picture = digs,
           .align = reports::Align::Right},
          {.key = "REGIS", .col = 127, .width = 6, .caption = "REGIS", .picture = "9999",
           .align = reports::Align::Right}};
}

// The totals stand two columns right of the lines' amounts, under rules.
Layout sums_layout() {
  const std::string& digs = st().DIGS;
  return {{.key = "CONCEPTO", .col = 74},
          {.key = "DEBITO", .col = 95, .picture = digs},
          {.key = "CREDITO", .col = 113, .picture = digs}};
}
const Layout kRules = {{.key = "DEBITO", .col = 96, .width = 17}, {.key = "CREDITO", .col = 114, .width = 17}};
const Layout kReset = {{.key = "RESET", .col = 0}};

int centred_69(const std::string& s) { return std::max(0, (69 - static_cast<int>(s.size())) / 2); }

// Rows 1-5 of a page: the titles in expanded print, the date, the page,
// the query's description underlined, and the column titles printed over
// their underlines.
void heading(int page) {
  State& s = st();
  Console& c = con();
  const std::string expanded(output::kExpanded);
  int row = 1;
  for (const std::string* line : {&s.NOMEMP, &s.DETA, &s.DETA2}) {
    c.say(row, 1, expanded);
    c.say(row++, centred_69(*line), *line);
  }
  c.say(4, 1, "Reporte ");
  c.say(4, 10, s.FECHA);
  c.say(4, 120, "PAGINA  " + transform(static_cast<int64_t>(page), "999"));
  c.say(4, 1, expanded);
  c.say(4, centred_69(s.DETA1), s.DETA1);
  c.say(4, std::max(0, (65 - static_cast<int>(s.L.size())) / 2), s.L);
  c.say(5, 0, std::string(output::kCondensed) + L(" CODIGO  Nit/Céd/Cód Cto DCT1 DCTO2"));
  c.say(5, 36, "CONCEPTO DEL ASIENTO                 F E C H A   CD");
  c.say(5, 91, "D E B I T O S    C R E D I T O S   REGIS");
  c.say(5, 0, "________ ___________ ___ ____ _____");
  c.say(5, 36, "___________________________________ ___________  __");
  c.say(5, 89, "_________________ _________________  _____");
  s.CL = 7;
}

reports::Report listing() {
  const State& s = st();
  return {.name = "CONS03",
          .title = s.DETA,
          .columns = line_layout(),
          .heading = heading,
          .last_line = kLastLine,
          .titles = {s.NOMEMP, s.DETA, "Reporte: " + s.FECHA.dmy(), s.DETA1, s.DETA2}};
}

// The report date, and for the text the cancel hint.
void ask_date(ListingTo to) {
  State& s = st();
  Console& c = con();
  s.FECHA = c.today();
  c.say(15, 27, "Fecha de reporte");
  if (to == ListingTo::Text) {
    c.set_colour(s.COLOD);
    c.say(16, 45, "Interrumpir");
    c.set_colour(s.COLOW);
    c.say(16, 45, "I");
    c.set_colour(s.CASEO);
  }
  Fields f;
  f.add(15, 45, s.FECHA);
  c.read(f);
}

// Lists the selected table into `out`; false when cancelled or not written.
bool list(table::Table& t, reports::Sink& out) {
  if (!out.open()) return false;
  const Layout lines = line_layout(), sums = sums_layout();
  reports::Breaks totals({}, {"DEBITO", "CREDITO"});
  reports::TableScan scan(t, reports::movement_row);
  if (!reports::for_each(scan, out, [&](const Row& row) {
        out.line(lines, row);
        totals.add(row);
      }))
    return false;
  const Row sum{{"DEBITO", totals.total().sum("DEBITO")}, {"CREDITO", totals.total().sum("CREDITO")}};
  Row total = sum;
  total.set("CONCEPTO", "TOTAL MOVIMIENTO");
  const reports::LineStyle kept{.keep = true};
  out.rule(kRules, kept);
  out.line(sums, sum, {.keep = true, .to = reports::kText});
  out.rule(kRules, kept);
  out.line(sums, total, {.bold = true, .keep = true});
  out.rule(kRules, kept);
  out.line(kReset, {{"RESET", std::string(output::kReset)}}, {.keep = true, .to = reports::kText});
  return out.close();
}

// The listing of `t` to its destination, and what follows it there.
void run(table::Table& t, ListingTo to) {
  State& s = st();
  s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\CONS03.TXT";
  s.IMPARC = 3;
  ask_date(to);
  s.NOMEMP = trim(s.NOMEMP);
  s.DETA = "MOVIMIENTO " + upper(trim(s.MESNOM)) + " DEL " + s.VEKA;
  s.DETA1 = trim(s.CONOPC);
  s.DETA2 = trim(s.CONOPC1);

  const reports::Report r = listing();
  auto out = reports::make_sink(to == ListingTo::Sheet ? reports::Destination::Sheet : reports::Destination::Text, r);
  if (!list(t, *out)) return;
  if (to == ListingTo::Sheet)
    reports::tell_written(L("Hoja de cálculo grabada en:"), out->written());
  else
    NODOSIMP(s.CFILE, "80", "SEL");
}

bool query_view() { return db().has_current() && db().current().field_index("HOCODIGO") >= 0; }

// A query's view: listed from its first line, and left there.
void view_listing(ListingTo to) {
  table::Table& t = db().current();
  run(t, to);
  t.go_top();
}

// From a menu row (the menu's own table selected): the month's movement, to
// the kind given or, without one, to the kind asked.
void month_listing(const ListingTo* to) {
  if (!open_with_index("HMOV", st().HMOV)) {
    BLOQUEO();
    db().close_all();
    return;
  }
  PANTALLA();
  st().CONOPC = st().CONOPC1 = "";
  ListingTo chosen = to ? *to : ListingTo::Text;
  if (!to) {
    IMPRCONS();
    PANTALLA();
    if (st().IMPEXC == 3) chosen = ListingTo::Sheet;
  }
  run(db().current(), chosen);
  db().close_all();
}

}  // namespace

// The listing writes its own file: the destination the user chose last
// stays for the reports after it (ImparcGuard).
void CONSIMPRE(ListingTo to) {
  ImparcGuard keep;
  query_view() ? view_listing(to) : month_listing(&to);
}

void CONSIMPRE() {
  ImparcGuard keep;
  query_view() ? view_listing(ListingTo::Text) : month_listing(nullptr);
}

namespace {
const RoutineRegistrar reg("CONSIMPRE", [] { CONSIMPRE(); });
}  // namespace

}  // namespace vek

namespace vek::reports {

std::string line_date(const Value& v) {
  const Date* d = std::get_if<Date>(&v);
  if (!d || d->empty()) return std::string(11, ' ');
  return month_name(d->month()).substr(0, 3) + "." + str_int(d->day(), 2) + "/" + std::to_string(d->year());
}

Row movement_row(const table::Table& t) {
  const std::string code = t.c("HOCODIGO");
  return {{"CODIGO", code.size() > 6 && code[6] == '*' ? code.substr(0, 6) : code.substr(0, 8)},
          {"TERCERO", code.size() > 10 ? code.substr(10, 10) : ""},
          {"CTO", t.c("HOCTO").substr(0, 2)},
          {"DCT1", t.c("HOC2")},
          {"DCTO2", t.c("HOC3")},
          {"PF", t.c("HOC31")},
          {"CONCEPTO", t.c("HOC4")},
          {"FECHA", t.d("HOFECHA")},
          {"CD", t.c("HOCOMPR").substr(0, 2)},
          {"DEBITO", t.n("HODEBIT")},
          {"CREDITO", t.n("HOCREDI")},
          {"REGIS", static_cast<int64_t>(t.recno())}};
}

}  // namespace vek::reports
