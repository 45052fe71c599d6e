// The movement listing: every journal line of the current table in its
// order, 132 columns, with the month's debit and credit totals, written to
// "\VEKTORA\VEKTXT\CONS03.TXT" and handed to the text-printing program.
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/report_output.h"
#include "shell/output_internal.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

constexpr int kLastLine = 58;
const std::string kRule(17, '_');

// "Ene. 5/2026": the month's first three letters, the day in two places.
std::string short_date(const Date& d) {
  if (d.empty()) return std::string(11, ' ');
  return month_name(d.month()).substr(0, 3) + "." + str_int(d.day(), 2) + "/" +
         std::to_string(d.year());
}

int centred_69(const std::string& s) { return std::max(0, (69 - static_cast<int>(s.size())) / 2); }

void heading(ReportWriter& w) {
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
  c.say(4, 120, "PAGINA  " + transform(static_cast<int64_t>(w.page()), "999"));
  c.say(4, 1, expanded);
  c.say(4, centred_69(s.DETA1), s.DETA1);
  c.say(4, std::max(0, (65 - static_cast<int>(s.L.size())) / 2), s.L);
  // Column titles, then their underlines printed over them.
  c.say(5, 0, std::string(output::kCondensed) + L(" CODIGO  Nit/Céd/Cód Cto DCT1 DCTO2"));
  c.say(5, 36, "CONCEPTO DEL ASIENTO                 F E C H A   CD");
  c.say(5, 91, "D E B I T O S    C R E D I T O S   REGIS");
  c.say(5, 0, "________ ___________ ___ ____ _____");
  c.say(5, 36, "___________________________________ ___________  __");
  c.say(5, 89, "_________________ _________________  _____");
  s.CL = 7;
}

void detail(const table::Table& t) {
  const State& s = st();
  Console& c = con();
  const int r = s.CL;
  const std::string code = t.c("HOCODIGO");
  c.say(r, 0, code.size() > 6 && code[6] == '*' ? code.substr(0, 6) : code.substr(0, 8));
  c.say(r, 10, code.size() > 10 ? code.substr(10, 10) : "");
  c.say(r, 22, t.c("HOCTO").substr(0, 2));
  c.say(r, 25, t.c("HOC2"));
  c.say(r, 30, t.c("HOC3"));
  c.say(r, 36, t.c("HOC4"));
  c.say(r, 72, short_date(t.d("HOFECHA")));
  c.say(r, 85, t.c("HOCOMPR").substr(0, 2));
  c.say(r, 88, t.n("HODEBIT"), s.DIGS);
  c.say(r, 106, t.n("HOCREDI"), s.DIGS);
  c.say(r, 127, static_cast<int64_t>(t.recno()), "9999");
}

void totals(const Amount& debit, const Amount& credit) {
  State& s = st();
  Console& c = con();
  auto rules = [&] {
    c.say(s.CL, 96, kRule);
    c.say(s.CL++, 114, kRule);
  };
  auto sums = [&] {
    c.say(s.CL, 95, debit, s.DIGS);
    c.say(s.CL++, 113, credit, s.DIGS);
  };
  rules();
  sums();
  rules();
  c.say(s.CL, 74, "TOTAL MOVIMIENTO");
  sums();
  rules();
  c.say(s.CL, 0, output::kReset);
}

// Lists the selected table; false when cancelled.
bool list(table::Table& t) {
  State& s = st();
  Console& c = con();
  s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\CONS03.TXT";
  s.IMPARC = 3;
  Amount debit = Amount::of(0, 2), credit = Amount::of(0, 2);
  s.FECHA = c.today();
  c.say(15, 27, "Fecha de reporte");
  c.set_colour(s.COLOD);
  c.say(16, 45, "Interrumpir");
  c.set_colour(s.COLOW);
  c.say(16, 45, "I");
  c.set_colour(s.CASEO);
  Fields f;
  f.add(15, 45, s.FECHA);
  c.read(f);

  s.NOMEMP = trim(s.NOMEMP);
  s.DETA = "MOVIMIENTO " + upper(trim(s.MESNOM)) + " DEL " + s.VEKA;
  s.DETA1 = trim(s.CONOPC);
  s.DETA2 = trim(s.CONOPC1);

  t.go_top();
  ReportWriter w(kLastLine, heading);
  w.start();
  s.CL = 61;
  for (; !t.eof(); t.skip()) {
    if (w.cancelled()) return false;
    w.line();
    detail(t);
    debit += t.n("HODEBIT");
    credit += t.n("HOCREDI");
    ++s.CL;
  }
  totals(debit, credit);
  w.finish();
  return true;
}

}  // namespace

void CONSIMPRE() {
  State& s = st();
  // The listing writes its own file and prints it: the destination the
  // user chose last stays for the reports after it.
  ImparcGuard keep;
  // A query calls it with its movement view selected; from a menu row the
  // menu table is the one selected, and the month's movement is listed.
  if (db().has_current() && db().current().field_index("HOCODIGO") >= 0) {
    table::Table& t = db().current();
    if (list(t)) NODOSIMP(s.CFILE, "80", "SEL");
    t.go_top();
    return;
  }
  if (!open_with_index("HMOV", s.HMOV)) {
    BLOQUEO();
    db().close_all();
    return;
  }
  PANTALLA();
  s.CONOPC = s.CONOPC1 = "";
  if (list(db().current())) NODOSIMP(s.CFILE, "80", "SEL");
  db().close_all();
}

namespace {
const RoutineRegistrar reg("CONSIMPRE", CONSIMPRE);
}  // namespace

}  // namespace vek
