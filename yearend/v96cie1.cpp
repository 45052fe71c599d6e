// V96CIE1, "CANCELACION DE CUENTAS DE RESULTADO": the closing entries of
// period 13 (yearend/cancellation.h), from the screen.
//
// Only in period 13 of a year not yet closed. The closing third party is
// typed and confirmed before any table is opened; then the books are
// opened exclusively and the destinations checked: a missing one is listed
// in \VEKTORA\VEKTXT\ERRORES.TXT, shown in the viewer, and nothing is
// written. Otherwise the service runs as one whole and the screen says
// whether it was written.
#include <vector>

#include "catalog/codes.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/cancellation.h"
#include "yearend/exclusive.h"

namespace vek {
namespace {

using yearend::CancelStep;

void only_in_period_13() {
  kit::draw_box({8, 6, 11, 73});
  Console& c = con();
  c.set_colour(st().COLOD);
  kit::say_centred(9, L("Solamente se pueden cancelar las Cuentas de Resultado en"));
  kit::say_centred(10, "Diciembre Cierre 13");
  c.set_colour(st().CASEO);
  MUSI();
}

bool recalculate() {
  kit::Dialog box({8, 6, 11, 73});
  con().set_colour(st().COLOD);
  kit::say_centred(9, L("Desea RECALCULAR la cancelación de las Cuentas de Resultado"));
  return kit::ask(10, 30, "", {{10, 37, "No"}, {10, 41, "Si"}}) == 2;
}

// The closing third party, typed and confirmed; "" when the operator
// gave none, it does not exist, or the answer was No.
std::string closing_third() {
  Console& c = con();
  const State& s = st();
  kit::Dialog box({4, 26, 10, 53});
  c.set_colour(s.COLOD);
  c.say(6, 28, "Tercero de Cierre       ");
  Amount number;
  Fields f;
  f.add(6, 47, number, "99999").range(Amount(), Amount::of(99999));
  c.read(f);
  if (number.is_zero()) return "";
  const std::string third = padl(std::to_string(number.whole()), 5);
  bool found = false;
  {
    auto t = table::Table::open(resolve(s.HTER + ".DBF"), table::OpenMode::Shared);
    if (!t) {
      kit::lock_notice();
      return "";
    }
    t->set_index({resolve(s.HTE1 + ".NTX")});
    found = t->seek_exact(catalog::third_party_key(trim(third)));
  }
  if (!found) {
    c.set_colour(s.COLOI);
    c.say(20, 61, "No existe");
    c.set_colour(s.CASEO);
    MUSI();
    return "";
  }
  if (kit::ask(8, 33, "Correcto", {{8, 42, "Si"}, {8, 45, "No"}}) != 1) return "";
  return third;
}

void show_third(const std::string& third) {
  kit::draw_box({2, 0, 4, 14});
  con().set_colour(st().COLOD);
  con().say(3, 1, "Tercer " + third);
  con().set_colour(st().CASEO);
}

// ERRORES.TXT, one line a missing destination, then the advice; shown.
void list_missing(const std::vector<yearend::MissingDestination>& missing) {
  yearend::error_listing([&](Console& c) {
    int row = 1;
    for (const yearend::MissingDestination& m : missing)
      c.say(row++, 0, "Cuenta " + m.code + "*" + " Error Cuenta DESTINO= " + m.destination);
    c.say(row + 1, 0, L("Debe crear cuentas en el Catálogo Contable"));
  });
}

void progress(CancelStep step) {
  Console& c = con();
  switch (step) {
    case CancelStep::Removing:
      c.say(7, 8, "Generando archivo de Trabajo...");
      c.say(8, 8, "Depurando movimiento...........");
      break;
    case CancelStep::Results:
      c.say(9, 8, "Generando asientos contables...");
      break;
    case CancelStep::Rebuilding:
      c.set_colour(st().COLOD);
      kit::say_centred(13, L("Por favor espere, depurando Catálogos"));
      c.set_colour(st().CASEO);
      break;
    case CancelStep::ProfitAndLoss:
      c.say(10, 8, "Resultado del Ejercicio........");
      break;
    case CancelStep::Done:
      break;
  }
}

void report(const yearend::CancelOutcome& out) {
  Console& c = con();
  const State& s = st();
  if (out.status == yearend::CancelStatus::LockRefused) {
    BLOQUEO();
    return;
  }
  if (!out) {
    c.set_colour(s.COLOI);
    c.say(20, 2, padr(out.message, 76).substr(0, 76));
    c.say(21, 2, L("No se grabó nada; los libros quedan como estaban."));
    c.set_colour(s.CASEO);
    MUSI();
    return;
  }
  c.say(15, 8, L("Asientos de resultado    ") + std::to_string(out.results / 2));
  c.say(16, 8, L("Asientos de pérdidas y ganancias ") + std::to_string(out.profit / 2));
  c.say(17, 8, L("Débitos  "));
  c.say(17, 26, out.debits, s.DIGS);
  c.say(18, 8, L("Créditos "));
  c.say(18, 26, out.credits, s.DIGS);
  c.set_colour(s.COLOD);
  kit::say_centred(20, L("Cancelación de Cuentas de Resultado terminada"));
  c.set_colour(s.CASEO);
  MUSI();
}

}  // namespace

void V96CIE1() {
  yearend::title("CANCELACION DE CUENTAS DE RESULTADO");
  SINO();
  if (st().OPCION == "N") return;
  if (st().MES != "13") {
    only_in_period_13();
    return;
  }
  ENTRAR();
  db().close_all();
  if (st().OPCION != "S") return;
  if (!recalculate()) return;
  const std::string third = closing_third();
  if (third.empty()) return;
  show_third(third);

  if (!yearend::open_exclusive({"HMOV", "HTER", "HVRF", "HMAE", "HCTO"})) return;
  con().say(4, 16, "Verificando Cuentas....");
  const std::vector<yearend::MissingDestination> missing = yearend::missing_destinations();
  if (!missing.empty()) {
    list_missing(missing);
    return;
  }
  yearend::Cancellation c;
  c.closing_third = third;
  // VEKA holds the whole year once the period is signed in; its century is
  // the first two digits either way.
  c.year = std::stoi(st().VEKA.substr(0, 2)) * 100 + st().AANO;
  c.progress = progress;
  const yearend::CancelOutcome out = yearend::cancel_results(c);
  db().close_all();
  report(out);
}

namespace {
const RoutineRegistrar reg_v96cie1("V96CIE1", V96CIE1);
}  // namespace

}  // namespace vek
