// The journal summary by voucher type (V96COMP, "IMPRESION COMPROBANTES DE
// DIARIO"): for a range of voucher types of the period, one block per type,
// its title and concept with its debit and credit totals, then the type's
// lines summed at every level of the chart they touch. Built from the
// month's movement, not from the posted totals; third parties are not shown.
//
//   COMPROBANTE DE DIARIO No.01
//                     INGRESOS                 100.00      100.00
//                     RECIBOS DE CAJA
//          1          ACTIVO                     100.00      100.00
//          11         DISPONIBLE                 100.00      100.00
//          1105       CAJA                       100.00
//        110505       CAJA GENERAL             100.00
//
// Work tables of this workstation: VEKBDIA (the month's lines, each code
// prefixed by its voucher type) and VEKCOMP (a row per type and per type
// and level, keyed type + level code + "*"). Every voucher type present in
// the lines has its type row, a type missing from the catalogue under the
// concept "******** ERRADO ********", so its levels never fall under the
// type before it. "Total" closes with the income, the costs and expenses
// and their difference, summed over the class rows printed.
#include <string>

#include "catalog/codes.h"
#include "ledgers/official_books.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"

namespace vek::ledgers {
namespace {

using table::Table;

const std::string kWrongType = "******** ERRADO ********" + std::string(130, '*');
constexpr const char* kErrName = " CUENTA ERRADA";

// The summary's run: the range asked (kept between runs of one entry), the
// level text of the heading, and the printing's running values.
struct Run {
  std::string first = "  ", last = "  ";
  std::string level_text;
  bool total = false;
  int page = 1;
  bool first_page = true;
  std::string title;  // the current type's title
  Amount income, costs;
  BookPage* page_out = nullptr;
  reports::Sink* out = nullptr;
  bool built = false;
};

Run& run() {
  static Run r;
  return r;
}

Table& comp() { return db().at("COMP"); }
Table& lines() { return db().at("BDIA"); }

std::string debit_col() { return catalog::debit_column(st().MES); }
std::string credit_col() { return catalog::credit_column(st().MES); }

// A line's code as the summary keys it: a sub-account's posting code loses
// its third party ("110505*-   800123456" -> "110505* "), then the voucher
// type goes in front.
std::string summary_code(const std::string& code, const std::string& type) {
  std::string c = padr(code, 20);
  if (c.compare(6, 2, "*-") == 0) c = c.substr(0, 6) + "* " + std::string(12, ' ');
  return (type + c).substr(0, 20);
}

bool on_auxiliary(const std::string& summary) { return summary.size() > 10 && summary[10] == '*'; }

// ---- building the tables -------------------------------------------------------------

bool open_run_tables() {
  const State& s = st();
  db().close_all();
  if (!book_work_table("BDIA", s.HBDI, "VEKBDIA") || !book_work_table("COMP", s.HCDR, "VEKCOMP")) return false;
  return db().use("HMAE", resolve(s.HMAE + ".DBF"), table::OpenMode::Exclusive, {resolve(s.HMAE + ".NTX")}) &&
         db().use("HCPD", resolve(s.HCPD + ".DBF"), table::OpenMode::Exclusive, {resolve(s.HCPD + ".NTX")}) &&
         db().use("HMOV", resolve(s.HMOV + ".DBF"), table::OpenMode::Exclusive);
}

void copy_lines() {
  Table& from = db().at("HMOV");
  Table& to = lines();
  for (from.go_top(); !from.eof(); from.skip()) {
    copy_row(from, to);
    to.put("HOCODIGO", summary_code(from.c("HOCODIGO"), from.c("HOCOMPR").substr(0, 2)));
  }
  to.commit();
}

void add_row(const std::string& code, const std::string& name) {
  Table& t = comp();
  if (!t.append_blank()) return;
  t.put("HMCODIGO", code);
  t.put("HMCUENTA", name);
}

// A type row for each type of the catalogue and each type of the lines.
void type_rows() {
  Table& types = db().at("HCPD");
  Table& t = comp();
  for (types.go_top(); !types.eof(); types.skip()) {
    add_row(types.c("HCCODIGO") + "*", types.c("HCNOMBRE"));
    t.put("HCCODIGO", types.c("HCCODIGO"));
    t.put("HCCONCEP", types.c("HCCONCEP"));
  }
  t.index_on("HMCODIGO", work_path("VEKCOMP.NTX"));
  Table& l = lines();
  for (l.go_top(); !l.eof(); l.skip()) {
    const std::string type = l.c("HOCODIGO").substr(0, 2);
    if (t.seek_exact(type + "*")) continue;
    add_row(type + "*", "");
    t.put("HCCODIGO", type);
    t.put("HCCONCEP", kWrongType);
  }
}

// First pass: the level rows each line lacks, named from the accounts master.
void level_rows() {
  Table& master = db().at("HMAE");
  Table& t = comp();
  Table& l = lines();
  for (l.go_top(); !l.eof(); l.skip()) {
    const std::string c = l.c("HOCODIGO");
    for (int level = 1; level <= 5; ++level) {
      if (level == 5 && !on_auxiliary(c)) break;
      const std::string digits = c.substr(2, static_cast<size_t>(catalog::level_digits(level)));
      const std::string key = c.substr(0, 2) + digits + "*";
      if (t.seek_exact(key)) continue;
      const std::string name = master.seek_exact(digits + "*") ? master.c("HMCUENTA") : kErrName;
      add_row(key, name);
    }
  }
}

// Second pass: each line into its type row and its level rows.
void sum_lines() {
  Table& t = comp();
  Table& l = lines();
  for (l.go_top(); !l.eof(); l.skip()) {
    const std::string c = l.c("HOCODIGO");
    for (size_t n : {2, 3, 4, 6, 8, 10}) {
      (void)t.seek_exact(c.substr(0, n) + "*");
      CRUDECRCP();
    }
  }
  t.commit();
}

// ---- printing -------------------------------------------------------------------------------

bool selected(const Table& t) {
  const Run& r = run();
  const std::string type = t.c("HMCODIGO").substr(0, 2);
  if (trim(r.first).empty() && trim(r.last).empty()) return true;  // a blank range: every type
  return (trim(r.first).empty() || type >= r.first) && (trim(r.last).empty() || type <= r.last);
}

void concept_pieces(const std::string& text, int from_row) {
  BookPage& p = *run().page_out;
  int row = from_row;
  const std::string t = padr(text, 195);
  for (int i = 0; i < 3; ++i)
    if (const std::string piece = trim(t.substr(static_cast<size_t>(65 * i), 65)); !piece.empty()) {
      p.say(row, 21, piece);
      st().CL = row++;
    }
}

void heading() {
  State& s = st();
  Run& r = run();
  BookPage& p = *r.page_out;
  Table& t = comp();
  const std::string condensed(output::kCondensed), expanded(output::kExpanded);
  p.say(0, 0, condensed);
  p.say(0, 0, "VEK");
  p.say(1, 1, expanded);
  p.centred(1, 69, s.NOMEMP);
  p.say(2, 1, expanded);
  p.centred(2, 69, s.DETA);
  p.say(3, 1, "Reporte ");
  p.say(3, 10, strzero(s.FECHA.month(), 2) + "/" + strzero(s.FECHA.day(), 2) + "/" + std::to_string(s.FECHA.year()));
  p.say(3, 117, r.level_text);
  p.say(3, 1, expanded);
  p.centred(3, 69, s.DETA1);
  p.say(3, 10, std::string(45, '_'));
  p.say(5, 5, " CODIGO ");
  p.say(5, 29, "NOMBRE DE LA CUENTA");
  p.say(5, 57, "   D E B I T O S  ");
  p.say(5, 76, " C R E D I T O S  ");
  p.say(5, 125, L("Pág ") + padl(std::to_string(r.page), 4));
  const std::pair<int, int> runs[] = {{5, 8}, {21, 35}, {57, 18}, {76, 18}, {125, 8}};
  for (const auto& [col, n] : runs) p.say(5, col, std::string(static_cast<size_t>(n), '_'));
  p.say(6, 0, output::kDoubleOn);
  p.say(6, 23, "COMPROBANTE DE DIARIO No." + t.c("HMCODIGO").substr(0, 2));
  p.say(7, 21, r.title);
  if (r.first_page) {
    p.amount(7, 57, t.n(debit_col()), s.DIGM);
    p.amount(7, 77, t.n(credit_col()), s.DIGM);
    p.say(7, 120, output::kDoubleOff);
    s.CL = 7;
    concept_pieces(t.c("HCCONCEP"), 8);
    r.first_page = false;
    t.skip();
    while (!t.eof() && !selected(t)) t.skip();
  } else {
    p.say(7, 120, output::kDoubleOff);
    s.CL = 8;
  }
  ++r.page;
}

// A class, group or account row (emphasised) or a sub-account or
// auxiliary row, two rows below the counter.
void level_row(const Table& t, int digits, bool strong) {
  State& s = st();
  BookPage& p = *run().page_out;
  const int row = s.CL + 2;
  const std::string code = t.c("HMCODIGO").substr(2, static_cast<size_t>(digits));
  const Amount d = t.n(debit_col()), c = t.n(credit_col());
  if (strong) {
    p.say(row, 0, output::kDoubleOn);
    p.say(row, 7, code);
    p.say(row, 23, trim(t.c("HMCUENTA")));
  } else {
    p.say(row, 5, code);
    p.say(row, 21, trim(t.c("HMCUENTA")));
  }
  if (!d.is_zero()) p.amount(row, strong ? 59 : 57, d, s.DIGM);
  if (!c.is_zero()) p.amount(row, strong ? 78 : 76, c, s.DIGM);
  if (strong) p.say(row, 120, output::kDoubleOff);
  s.CL = row - 1;
  if (digits == 1) {
    const char k = code[0];
    if (k == '4') run().income += c - d;
    if (k >= '5' && k <= '7') run().costs += d - c;
  }
}

void type_row(const Table& t) {
  State& s = st();
  Run& r = run();
  BookPage& p = *r.page_out;
  const int c = s.CL;
  p.say(c + 1, 57, std::string(18, '_'));
  p.say(c + 1, 76, std::string(18, '_'));
  p.say(c + 3, 0, output::kDoubleOn);
  p.say(c + 3, 23, "COMPROBANTE DE DIARIO No." + t.c("HMCODIGO").substr(0, 2));
  r.title = t.c("HMCUENTA");
  p.say(c + 4, 21, r.title);
  p.amount(c + 4, 57, t.n(debit_col()), s.DIGM);
  p.amount(c + 4, 77, t.n(credit_col()), s.DIGM);
  p.say(c + 4, 120, output::kDoubleOff);
  s.CL = c + 4;
  concept_pieces(t.c("HCCONCEP"), c + 5);
}

}  // namespace

// ---- the routines ---------------------------------------------------------------------------

void CRUDECRCP() {
  Table& t = comp();
  if (!t.found()) return;
  Table& l = lines();
  t.put(debit_col(), t.n(debit_col()) + l.n("HODEBIT"));
  t.put(credit_col(), t.n(credit_col()) + l.n("HOCREDI"));
}

void TOTCOMP() {
  State& s = st();
  Console& c = con();
  Run& r = run();
  kit::draw_box({11, 32, 17, 49});
  c.say(11, 31, std::string(20, L("▓")[0]));
  c.set_colour(s.COLOD);
  c.say(12, 33, "Comp.Inicial");
  c.say(13, 33, "Comp.Final  ");
  c.set_colour(s.COLOR);
  Fields f;
  f.add(12, 46, r.first, "@!");
  f.add(13, 46, r.last, "@!");
  c.read(f);
  r.first = padr(upper(r.first), 2);
  r.last = padr(upper(r.last), 2);
}

void PROCOMP() {
  Console& c = con();
  Run& r = run();
  c.set_colour(st().COLOD);
  c.say(16, 33, "Procesando....");
  r.built = false;
  if (!open_run_tables()) {
    BLOQUEO();
    db().close_all();
    return;
  }
  c.say(16, 43, "....");
  copy_lines();
  type_rows();
  level_rows();
  sum_lines();
  r.built = true;
}

void REPO1RXCP() {
  State& s = st();
  Table& t = comp();
  if (s.CL > 58) {
    heading();
    return;
  }
  const std::string code = t.c("HMCODIGO");
  const size_t star = code.find('*');
  switch (star) {
    case 2: type_row(t); break;
    case 3: level_row(t, 1, true); break;
    case 4: level_row(t, 2, true); break;
    case 6: level_row(t, 4, true); break;
    case 8: level_row(t, 6, false); break;
    case 10: level_row(t, 8, false); break;
    default: ++s.CL;
  }
  t.skip();
  while (!t.eof() && !selected(t)) t.skip();
}

void REPO2RXCP() {
  State& s = st();
  Run& r = run();
  BookPage& p = *r.page_out;
  const int row = s.CL + 1;
  p.say(row, 57, std::string(18, '_'));
  p.say(row, 76, std::string(18, '_'));
  if (!r.total) return;
  p.say(row + 1, 21, "INGRESOS");
  p.amount(row + 1, 68, r.income, s.DIGM);
  p.say(row + 2, 21, "MENOS; GASTOS Y COSTOS");
  p.amount(row + 2, 68, r.costs, s.DIGM);
  p.say(row + 3, 21, "RESULTADO DEL EJERCICIO");
  p.amount(row + 3, 68, r.income - r.costs, s.DIGM);
}

void COMPIMP() {
  State& s = st();
  Run& r = run();
  if (!r.built) return;
  Table& t = comp();
  r.page = 1;
  r.first_page = true;
  r.income = r.costs = Amount();
  t.go_top();
  while (!t.eof() && !selected(t)) t.skip();
  r.title = t.eof() ? "" : t.c("HMCUENTA");
  INTERRUMPIR();
  ImparcGuard keep;  // printed on the printer; the user's last choice stays
  s.IMPARC = 1;
  auto out = book_sink();
  if (!out->open()) return;
  BookPage page(*out);
  r.page_out = &page;
  r.out = out.get();
  s.CL = 59;
  while (!t.eof()) {
    if (out->cancelled()) {
      r.page_out = nullptr;
      return;
    }
    REPO1RXCP();
  }
  REPO2RXCP();
  out->eject();
  (void)out->close();  // a failed job has been told
  r.page_out = nullptr;
}

void V96COMP() {
  State& s = st();
  Console& c = con();
  if (!kit::opening(L("IMPRESION COMPROBANTES DE DIARIO"))) return;
  NOIMPRIME();
  if (s.OPCION == "N") return;
  IMPRIMIR();
  run() = Run();
  s.FECHA = c.today();
  s.NOMARC = "COMPDIAR";
  s.DETA = "           COMPROBANTES DE DIARIO            ";
  s.DETA1 = upper(trim(s.MESNOM)) + " DE " + s.VEKA;
  kit::draw_box({4, 14, 11, 64});
  kit::draw_box({3, 14, 10, 64});
  c.set_colour(s.COLOR);
  kit::say_centred(5, trim(s.NOMEMP));
  kit::say_centred(7, s.DETA1);
  kit::say_centred(8, "Fecha del Reporte 01/12/74");
  Fields f;
  f.add(6, 16, s.DETA);
  f.add(8, 45, s.FECHA);
  c.read(f);
  s.DETA = trim(s.DETA);
  c.clear(6, 15, 6, 63);
  kit::say_centred(6, s.DETA);
  for (;;) {
    c.set_colour(s.COLOA);
    c.clear(11, 30, 20, 78);
    kit::draw_box({11, 15, 15, 28});
    c.say(11, 14, std::string(16, L("▓")[0]));
    const int k = kit::choose({{12, 16, "Comprobante "}, {13, 16, "Total       "}, {14, 16, "Salir       "}});
    if (k == 3) break;
    run().total = k == 2;
    if (k == 1) TOTCOMP();
    run().level_text = k == 1 ? "     " : "Sub.Auxi.";
    PROCOMP();
    COMPIMP();
    db().close_all();
  }
  db().close_all();
}

namespace {
const RoutineRegistrar reg("V96COMP", V96COMP);
}  // namespace

}  // namespace vek::ledgers
