// The inflation adjustment's two screens: V96CAP11 keeps the twelve
// monthly percentages of the company-year (HP), V96CAP10 generates the
// month's adjustment voucher (yearend/inflation.h).
//
// Nothing is held while anyone types: the percentages are read into a copy
// and written once on leaving under the file lock; the generation reads p
// shared, asks "Correcto", and only then takes the month's tables
// exclusively (all or none), reading p again: a p changed meanwhile is said
// and nothing is written.
#include <array>
#include <vector>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/exclusive.h"
#include "yearend/inflation.h"

namespace vek {
namespace {

using table::OpenMode;
using table::Table;
using yearend::AdjustStep;

constexpr const char* kMonths[] = {"Enero",   "Febrero",   "Marzo",     "Abril",  "Mayo",      "Junio",
                                   "Julio",   "Agosto",    "Septiembre", "Octubre", "Noviembre", "Diciembre"};

std::string percent_field(int month) { return "HMAJP" + strzero(month, 2); }

// The percentages row, shared; nullptr (the lock message shown) when
// another workstation holds the table.
std::unique_ptr<Table> open_percentages() {
  std::unique_ptr<Table> t;
  try {
    t = Table::open(resolve(st().HAXI + ".DBF"), OpenMode::Shared);
  } catch (const table::TableError&) {
    t = nullptr;
  }
  if (!t) kit::lock_notice();
  return t;
}

Amount percent_of(Table& t, const std::string& mes) {
  t.go_top();
  return t.n("HMAJP" + mes);
}

// The period-open check, and period 13 left at once: true to go on.
bool period_allows() {
  ENTRAR();
  db().close_all();
  return st().OPCION == "S" && st().MES != "13";
}

// ---- V96CAP11 ------------------------------------------------------------------

bool write_percentages(const std::array<Amount, 12>& p) {
  auto t = open_percentages();
  if (!t) return false;
  t->go_top();
  if (t->eof()) {
    if (!t->append_blank()) {
      kit::lock_notice();
      return false;
    }
  } else if (!t->lock_file()) {
    kit::lock_notice();
    return false;
  }
  for (int m = 1; m <= 12; ++m) t->put(percent_field(m), p[m - 1]);
  t->commit();
  t->unlock();
  return true;
}

void edit_percentages() {
  Console& c = con();
  const State& s = st();
  std::array<Amount, 12> p{};
  {
    auto t = open_percentages();
    if (!t) return;
    t->go_top();
    for (int m = 1; m <= 12; ++m) p[m - 1] = t->n(percent_field(m)).round(2);
  }
  const std::array<Amount, 12> before = p;
  kit::Dialog box({5, 24, 19, 57});
  c.set_colour(s.COLOD);
  c.say(6, 26, "   M E S  ");
  c.say(6, 50, "  %  ");
  c.set_colour(s.CASEO);
  Fields f;
  for (int m = 1; m <= 12; ++m) {
    std::string label = std::string(kMonths[m - 1]) + " ";
    label += std::string(23 - label.size(), '.');
    c.say(6 + m, 26, label);
    // Five characters of the voucher's detail hold it: -9.99 to 99.99.
    f.add(6 + m, 50, p[m - 1], "999.99").range(Amount::parse("-9.99"), Amount::parse("99.99"));
  }
  c.read(f);
  if (p != before) write_percentages(p);
}

// ---- V96CAP10 ------------------------------------------------------------------

void zero_percentage() {
  con().set_colour(st().COLOD);
  kit::say_centred(6, L("El Ajuste por Inflación del mes no puede ser cero (0.00)"));
  con().set_colour(st().CASEO);
  MUSI();
}

bool confirmed(const Amount& p) {
  Console& c = con();
  kit::Dialog box({4, 26, 10, 53});
  c.set_colour(st().COLOD);
  c.say(6, 28, "P.A.A.G. del mes        ");
  c.say(6, 46, p, "999.99");
  c.set_colour(st().CASEO);
  return kit::ask(8, 33, "Correcto", {{8, 42, "Si"}, {8, 45, "No"}}) != 2;
}

void show_percent(const Amount& p) {
  kit::draw_box({2, 0, 4, 14});
  con().set_colour(st().COLOD);
  con().say(3, 1, "PAAG ");
  con().say(3, 6, p, "999.99");
  con().set_colour(st().CASEO);
}

void list_missing(const std::vector<yearend::MissingAccount>& missing, const char* which) {
  yearend::error_listing([&](Console& c) {
    int row = 1;
    for (const yearend::MissingAccount& m : missing)
      c.say(row++, 0, "Cuenta " + m.row + " Error Cuenta " + which + "= " + m.account);
    c.say(row + 1, 0, L("Debe crear cuentas en el Catálogo Contable"));
  });
}

void progress(AdjustStep step) {
  Console& c = con();
  switch (step) {
    case AdjustStep::Removing:
      c.say(8, 8, "Depurando movimiento...........");
      break;
    case AdjustStep::Generating:
      c.say(9, 8, "Generando asientos contables...");
      break;
    case AdjustStep::Rebuilding:
      c.set_colour(st().COLOD);
      kit::say_centred(13, L("Por favor espere, depurando Catálogos"));
      c.set_colour(st().CASEO);
      break;
    case AdjustStep::Packing:
      break;
  }
}

void report(const yearend::AdjustOutcome& out) {
  Console& c = con();
  const State& s = st();
  if (out.status == yearend::AdjustStatus::LockRefused) {
    BLOQUEO();
    return;
  }
  if (!out) {
    c.set_colour(s.COLOI);
    c.say(20, 2, padr(out.message, 76).substr(0, 76));
    c.say(21, 2, L("No se grabó nada; el mes queda como estaba."));
    c.set_colour(s.CASEO);
    MUSI();
    return;
  }
  c.say(15, 8, "Cuentas ajustadas        " + std::to_string(out.accounts));
  c.say(16, 8, L("Débitos  "));
  c.say(16, 26, out.debits, s.DIGS);
  c.say(17, 8, L("Créditos "));
  c.say(17, 26, out.credits, s.DIGS);
  if (!out.message.empty()) c.say(19, 2, padr(out.message, 76).substr(0, 76));
  c.set_colour(s.COLOD);
  kit::say_centred(20, L("Comprobante de Ajustes por Inflación generado"));
  c.set_colour(s.CASEO);
  MUSI();
}

// The rows a check went through, beside "Verificando Cuentas": the origins
// from column 40, the destinations from column 60.
void show_checked(std::string_view which, long rows) {
  Console& c = con();
  const int col = which == "ORIGEN" ? 40 : 60;
  c.say(4, col, which == "ORIGEN" ? "Origen" : "Destino");
  c.say(5, col, "Codigos  ");
  c.say(6, col, "Registro " + padl(std::to_string(rows), 4));
}

// The month's tables taken, p read again, the accounts checked and the
// voucher generated. Every table is closed on return.
void generate(const Amount& p) {
  const State& s = st();
  if (!yearend::open_exclusive({"HMOV", "HTER", "HVRF", "HMAE", "HCTO", "HAXI"})) return;
  if (percent_of(db().at("HAXI"), s.MES).round(2) != p) {
    db().close_all();
    kit::tell({L("El porcentaje del mes cambió mientras se confirmaba"), L("No se generó nada")});
    return;
  }
  con().say(4, 16, "Verificando Cuentas....");
  const long rows = yearend::fill_work_list();
  for (auto [missing, which] : {std::pair{yearend::missing_origins(), "ORIGEN"},
                                std::pair{yearend::missing_destinations_of_adjustment(), "DESTINO"}}) {
    show_checked(which, rows);
    if (!missing.empty()) {
      list_missing(missing, which);
      return;
    }
  }
  con().say(7, 8, "Generando archivo de Trabajo...");
  yearend::Adjustment a;
  a.mes = s.MES;
  a.percent = p;
  // VEKA holds the whole year once the period is signed in.
  a.year = std::stoi(s.VEKA.substr(0, 2)) * 100 + s.AANO;
  a.progress = progress;
  const yearend::AdjustOutcome out = yearend::adjust_month(a);
  db().close_all();
  report(out);
}

}  // namespace

void V96CAP11() {
  yearend::title("PORCENTAJES AJUSTES POR INFLACION MENSUAL");
  SINO();
  if (st().OPCION == "N") return;
  if (!period_allows()) return;
  edit_percentages();
  db().close_all();
}

void V96CAP10() {
  yearend::title("GENERACION COMPROBANTE DE AJUSTES POR INFLACION");
  SINO();
  if (st().OPCION == "N") return;
  if (!period_allows()) return;
  Amount p;
  {
    auto t = open_percentages();
    if (!t) return;
    p = percent_of(*t, st().MES).round(2);
  }
  if (p.is_zero()) {
    zero_percentage();
    return;
  }
  if (!confirmed(p)) return;
  show_percent(p);
  generate(p);
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96cap11("V96CAP11", V96CAP11);
const RoutineRegistrar reg_v96cap10("V96CAP10", V96CAP10);
}  // namespace

}  // namespace vek
