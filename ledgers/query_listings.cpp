// The listings of three movement queries, over the movement as the query
// filters and orders it, from its first line (where the browse is left):
//
//   CONSIMP03   voucher type: text file CONS03.TXT with a subtotal per
//               document, handed to the text-printing program
//   EXCREPC03   voucher type: workbook CONS03.XLSX, a subtotal per document
//   IMPR        date: the user's printer
//   FORMAIAP    whole month: the output chooser (printer, viewer, workbook)
//   CONSIMPRC   whole month: printer or report file, or ARCEXCEL09
//   ARCEXCEL09  whole month: workbook, the sums under the amounts
//
// A document is its prefix and number: two documents sharing a number under
// different prefixes get a subtotal each. Each listing prints its own
// signature rule; the printer strings of the other reports are left alone.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/output/output.h"
#include "reports/consimpre.h"
#include "reports/report.h"
#include "reports/sinks.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/vekedi.h"

namespace vek {
namespace {

using reports::Layout;
using reports::Row;

const std::string kVoucherFile = "\\VEKTORA\\VEKTXT\\CONS03.TXT";
// The signature line of these listings.
const std::string kSignature(45, '-');

// "CONSULTA MOVIMIENTO DE MARZO DE 2026".
std::string heading_text() {
  const State& s = st();
  return "CONSULTA MOVIMIENTO DE " + upper(trim(s.MESNOM)) + " DE " + s.VEKA;
}

int centred(int width, std::string_view s) { return std::max(0, (width - static_cast<int>(s.size())) / 2); }

// "Reporte: 03/15/2026": the sheets' report date, month first.
std::string sheet_date(const Date& d) {
  return "Reporte: " + strzero(d.month(), 2) + "/" + strzero(d.day(), 2) + "/" + strzero(d.year(), 4);
}

// "Fecha de reporte" at (row, 27) with the date field at 45, proposed today;
// "Interrumpir" at (interrupt_row, 45) with its I marked, when given.
void ask_date(int row, int interrupt_row = 0) {
  State& s = st();
  Console& c = con();
  s.FECHA = c.today();
  c.set_colour(s.COLOD);
  c.say(row, 27, "Fecha de reporte");
  if (interrupt_row > 0) {
    c.say(interrupt_row, 45, "Interrumpir");
    c.set_colour(s.COLOW);
    c.say(interrupt_row, 45, "I");
  }
  c.set_colour(s.CASEO);
  Fields f;
  f.add(row, 45, s.FECHA);
  c.read(f);
}

// The amounts differ once each is taken to the cent.
bool unbalanced(const Amount& debit, const Amount& credit) { return debit.round(2) != credit.round(2); }

// ---- the voucher type: lines with a subtotal per document --------------------------------

// One line at the text page's columns; the sheet's columns in this order.
Layout voucher_lines() {
  const std::string& digs = st().DIGS;
  return {{.key = "CODIGO", .col = 4, .width = 10, .caption = "CODIGO"},
          {.key = "TERCERO", .col = 14, .width = 10, .caption = "NIT/CED/COD"},
          {.key = "CTO", .col = 26, .width = 4, .caption = "CTO"},
          {.key = "DCT1", .col = 29, .width = 4, .caption = "DCTO1"},
          {.key = "DCTO2", .col = 34, .width = 4, .caption = "DCTO2"},
          {.key = "PF", .col = 40, .width = 4, .caption = "RF"},
          {.key = "CONCEPTO", .col = 43, .width = 40, .caption = "CONCEPTO DEL ASIENTO"},
          {.key = "FECHA", .col = 79, .width = 12, .caption = "FECHA", .show = reports::line_date},
          {.key = "CD", .col = 92, .width = 4, .caption = "CD"},
          {.key = "DEBITO", .col = 95, .width = 16, .caption = "DEBITOS", .picture = digs},
          {.key = "CREDITO", .col = 113, .width = 16, .caption = "CREDITOS", .picture = digs},
          {.key = "REGIS", .col = 136, .width = 10, .caption = "REGIS", .picture = "9999"}};
}

// A document's totals under its lines ("Error" in the record's column);
// the listing's totals a row further, labelled.
Layout voucher_sums() {
  const std::string& digs = st().DIGS;
  return {{.key = "LABEL", .col = 74},
          {.key = "DEBITO", .col = 95, .picture = digs},
          {.key = "CREDITO", .col = 113, .picture = digs},
          {.key = "REGIS", .col = 134}};
}
const Layout kVoucherRules = {{.key = "DEBITO", .col = 96, .width = 17}, {.key = "CREDITO", .col = 114, .width = 17}};

void voucher_heading(int page) {
  const State& s = st();
  Console& c = con();
  const std::string condensed(output::kCondensed), expanded(output::kExpanded);
  const std::string head = heading_text(), description = trim(s.CONOPC);
  c.say(0, 0, condensed);
  c.say(1, 1, expanded);
  c.say(1, centred(69, s.NOMEMP), s.NOMEMP);
  c.say(2, 1, expanded);
  c.say(2, centred(69, head), head);
  c.say(3, 1, "Reporte ");
  c.say(3, 10, s.FECHA);
  c.say(3, 120, "PAGINA  " + transform(static_cast<int64_t>(page), "999"));
  c.say(3, 1, expanded);
  c.say(3, centred(69, description), description);
  c.say(3, centred(65, kSignature), kSignature);
  c.say(5, 4, condensed + L(" CODIGO  Nit/Céd/Cód Cto DCT1 DCTO2 RF"));
  c.say(5, 44, "CONCEPTO DEL ASIENTO                 F E C H A   CD");
  c.say(5, 101, "D E B I T O S    C R E D I T O S   REGIS");
  c.say(5, 4, "________ ___________ ___ ____ _____ __");
  c.say(5, 43, "___________________________________ ___________  __");
  c.say(5, 98, "_________________ _________________  _____");
  st().CL = 6;
}

reports::Report voucher_report() {
  const State& s = st();
  return {.name = "CONS03",
          .title = "Comprobantes",
          .columns = voucher_lines(),
          .heading = voucher_heading,
          .last_line = 56,
          .titles = {s.NOMEMP, heading_text(), sheet_date(s.FECHA), trim(s.CONOPC)}};
}

// The selected lines into `out` with a subtotal per document; the text
// ends with the listing's totals. False when cancelled or not written.
bool voucher_listing(table::Table& t, reports::Sink& out) {
  if (!out.open()) return false;
  const Layout lines = voucher_lines(), sums = voucher_sums();
  const reports::LineStyle text_rule{.keep = true, .to = reports::kText};
  reports::Breaks documents({[](const Row& r) { return r.text("PF") + r.text("DCTO2"); }}, {"DEBITO", "CREDITO"});
  documents.on_close = [&](const reports::Group& g) {
    const Amount debit = g.sum("DEBITO"), credit = g.sum("CREDITO");
    Row sum{{"DEBITO", debit}, {"CREDITO", credit}};
    if (unbalanced(debit, credit)) sum.set("REGIS", std::string("Error"));
    out.rule(kVoucherRules, text_rule);
    out.line(sums, sum, {.bold = true, .keep = true});
    out.rule(kVoucherRules, text_rule);
    out.skip(1, reports::kSheet);
  };
  reports::TableScan scan(t, reports::movement_row);
  bool any = false;
  if (!reports::for_each(scan, out, [&](const Row& row) {
        documents.add(row);
        out.line(lines, row);
        any = true;
      }))
    return false;
  documents.finish();
  // Without lines there is no page: the closing lines alone, from the top.
  if (!any && out.kind() == reports::kText) st().CL = 0;
  out.line(sums,
           {{"LABEL", std::string("TOTAL MOVIMIENTO")},
            {"DEBITO", documents.total().sum("DEBITO")},
            {"CREDITO", documents.total().sum("CREDITO")}},
           {.keep = true, .to = reports::kText});
  out.rule(kVoucherRules, text_rule);
  return out.close();
}

// ---- the date and the whole month: one layout, sums at the end ------------------------------

Layout month_lines() {
  const std::string& digs = st().DIGS;
  return {{.key = "CODIGO", .col = 0, .width = 8, .caption = "CODIGO"},
          {.key = "TERCERO", .col = 10, .width = 10, .caption = "Nit/Ced/Cod"},
          {.key = "CTO", .col = 22, .width = 2, .caption = "Cto"},
          {.key = "DCT1", .col = 25, .width = 6, .caption = "DCTO1"},
          {.key = "DCTO2", .col = 30, .width = 7, .caption = "DCTO2"},
          {.key = "CONCEPTO", .col = 36, .width = 40, .caption = "CONCEPTO DEL ASIENTO"},
          {.key = "FECHA", .col = 72, .width = 11, .caption = "FECHA", .show = reports::line_date},
          {.key = "CD", .col = 85, .width = 2, .caption = "CD"},
          {.key = "DEBITO", .col = 88, .width = 15, .caption = "DEBITOS", .picture = digs},
          {.key = "CREDITO", .col = 106, .width = 15, .caption = "CREDITOS", .picture = digs},
          {.key = "REGIS", .col = 127, .width = 7, .caption = "REGIS", .picture = "9999"}};
}
const Layout kMonthDashes = {{.key = "DEBITO", .col = 89}, {.key = "CREDITO", .col = 107}};
Layout month_sums() {
  const std::string& digs = st().DIGS;
  return {{.key = "LABEL", .col = 67}, {.key = "DEBITO", .col = 88, .picture = digs},
          {.key = "CREDITO", .col = 106, .picture = digs}};
}
const Layout kFooter = {{.key = "T", .col = 0}};

// The printer strings a listing heads its pages with.
struct Codes {
  std::string condensed, expanded, signature;
};

void month_heading(const Codes& k, int page) {
  const State& s = st();
  Console& c = con();
  const std::string head = heading_text(), description = trim(s.CONOPC);
  c.say(0, 0, k.condensed);
  c.say(1, 1, k.expanded);
  c.say(1, centred(69, s.NOMEMP), s.NOMEMP);
  c.say(2, 1, k.expanded);
  c.say(2, centred(69, head), head);
  c.say(3, 1, "Reporte ");
  c.say(3, 10, s.FECHA);
  c.say(3, 120, "PAGINA  " + transform(static_cast<int64_t>(page), "999"));
  c.say(3, 1, k.expanded);
  c.say(3, centred(69, description), description);
  c.say(4, centred(65, k.signature), k.signature);
  c.say(5, 0, L(" CODIGO  Nit/Céd/Cód Cto DCT1 DCTO2"));
  c.say(5, 36, "CONCEPTO DEL ASIENTO                 F E C H A   CD");
  c.say(5, 91, "D E B I T O S    C R E D I T O S   REGIS");
  c.say(6, 0, "-------- ----------- --- ---- -----");
  c.say(6, 36, "----------------------------------- -----------  --");
  c.say(6, 89, "----------------- -----------------  -----");
  st().CL = 7;
}

// The month's sheet (ARCEXCEL09) or its text page, headed with `codes`.
reports::Report month_report(const Codes& codes) {
  const State& s = st();
  return {.name = s.NOMARC,
          .title = "Movimiento",
          .columns = month_lines(),
          .heading = [codes](int page) { month_heading(codes, page); },
          .last_line = 59,
          .titles = {s.NOMEMP, heading_text(), sheet_date(s.FECHA), trim(s.CONOPC)},
          .title_column = 4};
}

// The selected lines into `out`, then the rules and the sums; the page is
// ejected. False when cancelled.
bool month_listing(table::Table& t, reports::Sink& out) {
  const Layout lines = month_lines();
  reports::Breaks totals({}, {"DEBITO", "CREDITO"});
  reports::TableScan scan(t, reports::movement_row);
  bool any = false;
  if (!reports::for_each(scan, out, [&](const Row& row) {
        out.line(lines, row);
        totals.add(row);
        any = true;
      }))
    return false;
  if (!any && out.kind() == reports::kText) st().CL = 0;
  const std::string dashes(17, '-');
  out.line(kMonthDashes, {{"DEBITO", dashes}, {"CREDITO", dashes}}, {.keep = true});
  out.line(month_sums(),
           {{"LABEL", std::string("SUMAS DEL MOVIMIENTO")},
            {"DEBITO", totals.total().sum("DEBITO")},
            {"CREDITO", totals.total().sum("CREDITO")}},
           {.keep = true});
  out.eject();
  return true;
}

// Sets the printer strings for `printer` (or none) and puts back the ones
// the other reports chose when it goes.
class PrinterStrings {
 public:
  explicit PrinterStrings(bool printer) : saved_{st().L15, st().L14, st().L71, st().L72, st().L} {
    set(printer);
  }
  ~PrinterStrings() {
    State& s = st();
    s.L15 = saved_[0], s.L14 = saved_[1], s.L71 = saved_[2], s.L72 = saved_[3], s.L = saved_[4];
  }
  PrinterStrings(const PrinterStrings&) = delete;
  PrinterStrings& operator=(const PrinterStrings&) = delete;
  static void set(bool printer) {
    State& s = st();
    s.L15 = printer ? std::string(output::kCondensed) : "";
    s.L14 = printer ? std::string(output::kExpanded) : "";
    s.L71 = printer ? std::string(output::kDoubleOn) : "";
    s.L72 = printer ? std::string(output::kDoubleOff) : "";
    s.L = printer ? kSignature : "";
  }

 private:
  std::string saved_[5];
};

Codes current_codes() { return {st().L15, st().L14, st().L}; }

// The whole month's report file: "\VEKTORA\VEKTXT\01MOVI03.26".
std::string month_file_name() {
  const State& s = st();
  return trim(s.CODEMP) + "MOVI" + s.MES + "." + s.ANO;
}

// The listings stand on the query's view; each leaves it on its first line.
table::Table* query_view() {
  if (!db().has_current() || db().current().field_index("HOCODIGO") < 0) return nullptr;
  return &db().current();
}

void CONSIMP03() {
  table::Table* t = query_view();
  if (!t) return;
  State& s = st();
  ImparcGuard keep;
  s.ARCH = s.CFILE = kVoucherFile;
  s.IMPARC = 3;
  ask_date(17, 19);
  s.NOMEMP = trim(s.NOMEMP);
  auto out = reports::make_sink(reports::Destination::Text, voucher_report());
  if (voucher_listing(*t, *out)) NODOSIMP(s.CFILE, "80", "SEL");
  t->go_top();
}

void EXCREPC03() {
  table::Table* t = query_view();
  if (!t) return;
  State& s = st();
  ask_date(15);
  s.NOMEMP = trim(s.NOMEMP);
  reports::Report r = voucher_report();
  r.sheet_failed = [](const std::string& path, const std::string& why) {
    reports::tell_failure(L("Ocurrio un error. No se pudo grabar la hoja"), path, why);
  };
  auto out = reports::make_sink(reports::Destination::Sheet, r);
  if (voucher_listing(*t, *out)) reports::tell_written(L("Hoja de cálculo grabada en:"), out->written());
  t->go_top();
}

void IMPR() {
  table::Table* t = query_view();
  if (!t) return;
  State& s = st();
  ImparcGuard keep;
  s.IMPARC = 1;
  const PrinterStrings strings(true);
  ask_date(15, 16);
  s.NOMEMP = trim(s.NOMEMP);
  auto out = reports::make_sink(reports::Destination::Text, month_report(current_codes()));
  if (out->open() && month_listing(*t, *out)) (void)out->close();
  t->go_top();
}

void FORMAIAP() {
  State& s = st();
  Console& c = con();
  s.NOMARC = month_file_name();
  s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\" + s.NOMARC;
  c.set_colour(s.COLOS);
  s.IMPARC = kit::choose({{9, 27, "Impresora"}, {9, 37, "Pantalla"}, {9, 46, "Excell"}});
  if (s.IMPARC == 3 && !sink_available(Sink::Excel)) {
    output_notice({L("La salida a Excel no está disponible en este sistema."), L("El reporte sale en Pantalla.")});
    s.IMPARC = 2;
  }
  PrinterStrings::set(s.IMPARC == 1);
  c.set_colour(s.COLOD);
}

void CONSIMPRC() {
  State& s = st();
  if (s.IMPARC == 3) {
    run_routine("ARCEXCEL09");
    return;
  }
  table::Table* t = query_view();
  if (!t) return;
  ask_date(15, 16);
  s.NOMEMP = trim(s.NOMEMP);
  auto out = reports::make_sink(reports::Destination::Text, month_report(current_codes()));
  if (out->open() && month_listing(*t, *out)) {
    // The file is closed before the viewer opens it.
    if (s.IMPARC == 2) {
      st().CL = 0;
      const std::string real = output::find_nocase(resolve(s.ARCH));
      out->line(kFooter, {{"T", "Archivo: " + from_utf8(real)}}, {.keep = true});
    }
    if (out->close() && s.IMPARC == 2) PE(s.CFILE);
  }
  t->go_top();
}

void ARCEXCEL09() {
  table::Table* t = query_view();
  if (!t) return;
  State& s = st();
  s.FECHA = con().today();
  s.NOMEMP = trim(s.NOMEMP);
  if (trim(s.NOMARC).empty()) s.NOMARC = month_file_name();
  reports::Report r = month_report({});
  // Row 20 the cause, row 21 that the sheet was not written; acknowledged.
  r.sheet_failed = [](const std::string&, const std::string& why) {
    Console& c = con();
    const std::string words = L("Ocurrio un error. No se pudo grabar la hoja");
    const std::string cause = from_utf8(why).substr(0, 80);
    c.set_colour(st().COLOD);
    c.say(20, std::min(40, 80 - static_cast<int>(cause.size())), cause);
    c.say(21, std::min(40, 80 - static_cast<int>(words.size())), words);
    MUSI();
  };
  auto out = reports::make_sink(reports::Destination::Sheet, r);
  if (out->open() && month_listing(*t, *out) && out->close())
    reports::tell_written(L("Hoja de cálculo grabada en:"), out->written());
  t->go_top();
}

const RoutineRegistrar r1("CONSIMP03", CONSIMP03);
const RoutineRegistrar r2("EXCREPC03", EXCREPC03);
const RoutineRegistrar r3("IMPR", IMPR);
const RoutineRegistrar r4("FORMAIAP", FORMAIAP);
const RoutineRegistrar r5("CONSIMPRC", CONSIMPRC);
const RoutineRegistrar r6("ARCEXCEL09", ARCEXCEL09);
}  // namespace

}  // namespace vek
