// V96EMP3 and REPEMP: the company listing "REPORTE CATALOGO DE EMPRESAS".
// The companies in name or code order, each with its NIT, address and
// phones, to the user's printer on the report pipeline's text page. The
// listing sets its destination itself, so a destination chosen earlier for
// another report neither reaches it nor is changed by it. It never prints
// a key.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/output/output.h"
#include "reports/report.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"

namespace vek {
namespace {

using reports::Layout;
using reports::Row;

constexpr int kLastLine = 59;
constexpr int kCancelColumn = 10;
const char* const kSystem = "SISTEMA CONTABLE VEK TORA";
const char* const kTitle = "CATALOGO DE EMPRESAS";

Layout company_layout() {
  return {{.key = "CODIGO", .col = 0, .width = 2, .caption = "COD"},
          {.key = "NOMBRE", .col = 12, .width = 45, .caption = "NOMBRE DE LA EMPRESA"},
          {.key = "NIT", .col = 58, .width = 10, .caption = "NIT / CED"},
          {.key = "DIRECCION", .col = 70, .width = 30, .caption = "DIRECCION"},
          {.key = "TELEFONOS", .col = 101, .width = 28, .caption = "TELEFONOS"}};
}

Row read_company(const table::Table& t) {
  return {{"CODIGO", t.c("VEKECODI")},
          {"NOMBRE", t.c("VEKEEMPR")},
          {"NIT", t.c("VEKENITC")},
          {"DIRECCION", t.c("VEKEDIRE")},
          {"TELEFONOS", t.c("VEKETELE")}};
}

int centred_69(std::string_view s) { return std::max(0, (69 - static_cast<int>(s.size())) / 2); }

// Rows 0-5 of a page: the mark in condensed print, the titles in expanded
// print, the order and the report date, the page, and the column heads
// printed over their underlines.
void heading(int page, const std::string& order, const Date& date) {
  Console& c = con();
  const std::string expanded(output::kExpanded);
  c.say(0, 0, std::string(output::kCondensed) + "VEK");
  c.say(1, 0, expanded);
  c.say(1, centred_69(kSystem), kSystem);
  c.say(2, 0, expanded);
  c.say(2, centred_69(kTitle), kTitle);
  c.say(3, 5, order);
  c.say(3, 52, "Fecha de Proceso ");
  c.say(3, 70, date);
  c.say(3, 10, std::string(45, '_'));
  c.say(4, 120, "PAGINA " + transform(static_cast<int64_t>(page), "999"));
  const std::pair<int, const char*> heads[] = {
      {0, "COD"}, {12, "NOMBRE DE LA EMPRESA"}, {58, "NIT / CED"}, {70, "DIRECCION                      TELEFONOS"}};
  for (const auto& [col, text] : heads) c.say(5, col, text);
  for (const auto& [col, text] : heads) c.say(5, col, std::string(std::string_view(text).size(), '_'));
  st().CL = 6;
}

// The report date in the listing's box, today's date to begin with.
Date ask_date() {
  Console& c = con();
  kit::draw_box({8, 20, 13, 59});
  c.set_colour(st().COLOR);
  kit::say_centred(9, kSystem);
  kit::say_centred(10, kTitle);
  const std::string label = "Fecha del Reporte 01/12/74";
  kit::say_centred(12, label);
  Date date = c.today();
  Fields f;
  f.add(12, 40 - static_cast<int>(label.size()) / 2 + 18, date);
  c.read(f);
  c.set_colour(st().CASEO);
  return date;
}

bool open_companies() {
  const State& s = st();
  try {
    if (db().use("EMPR", resolve(s.HMEMPR2), table::OpenMode::Shared, {resolve(s.HMEMPR + ".NTX")})) return true;
  } catch (const table::TableError&) {
    // a missing or damaged file refuses the listing as a lock does
  }
  BLOQUEO();
  db().close_all();
  return false;
}

// REPEMP: the listing of the company table, open and on its first row in
// the chosen order, to the user's printer. The key is read before each row
// and acted on after it, so the row in hand is printed first.
void REPEMP(const std::string& order, const Date& date) {
  State& s = st();
  INTERRUMPIR();
  s.IMPARC = 1;  // the user's printer, whatever was chosen before
  const reports::Report r{.name = "REPEMP",
                          .title = kTitle,
                          .columns = company_layout(),
                          .heading = [&](int page) { heading(page, order, date); },
                          .last_line = kLastLine,
                          .cancel_column = kCancelColumn};
  auto out = reports::make_sink(reports::Destination::Text, r);
  if (!out->open()) return;
  const Layout& lines = r.columns;
  reports::TableScan companies(db().current(), read_company);
  for (Row row; companies.next(row);) {
    const bool stop = out->cancel_pressed();  // read now, acted on after the row
    out->line(lines, row);
    if (stop) {
      out->cancel();
      return;
    }
  }
  out->eject();
  (void)out->close();  // a refused printer has said so
}

}  // namespace

void V96EMP3() {
  ImparcGuard keep;
  PANTALLA();
  kit::screen_title("REPORTE CATALOGO DE EMPRESAS");
  SINO();
  if (st().OPCION == "N") return;
  IMPRIMIR();
  const Date date = ask_date();
  if (!open_companies()) return;
  Console& c = con();
  c.set_colour(st().COLOD);
  const int by = kit::ask(15, 20, "Reportar en orden:",
                          {{15, 40, L("Alfabético")}, {15, 52, L("Numérico  ")}});
  const std::string order = by == 1 ? L("Alfabético") : L("Numérico");
  try {
    db().current().index_on(by == 1 ? "VEKEEMPR" : "VEKECODI", work_path("VEKNTX.NTX"));
  } catch (const table::TableError& e) {
    output_notice({L("No se pudo ordenar el catálogo de empresas"), from_utf8(e.what())});
    db().close_all();
    return;
  }
  CONTINUAR();
  if (st().IMP == "N") {
    db().close_all();
    return;
  }
  db().current().go_top();
  REPEMP(order, date);
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96emp3("V96EMP3", V96EMP3);
}  // namespace

}  // namespace vek
