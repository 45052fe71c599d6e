// V96CIE2, "CIERRE AÑO GRAVABLE": the year closed from its period 13 and the
// next year opened with its balances (yearend/year_close.h).
//
// Only in period 13 of a year not yet closed, with every table of the year
// to itself. An interrupted close is settled first. The checks show their
// sums and stop at the first refusal, naming the row or the period; an
// existing next year shows the already-closed box (ARCHCIERRE). Nothing of
// the closing year is written before the next year stands in place whole.
#include "yearend/v96cie2.h"

#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "yearend/exclusive.h"
#include "yearend/year_close.h"

namespace vek {
namespace {

using yearend::BuildStatus;
using yearend::BuildStep;

void say(int row, int col, const std::string& cp850) { con().say(row, col, cp850); }

void warning(int row, const std::string& message, const std::string& detail) {
  Console& c = con();
  c.set_colour(st().COLOI);
  say(row, 21, message);
  c.set_colour(st().CASEO);
  int r = row + 1;
  for (const std::string& line : wrap(detail, 58)) say(r++, 21, line);
  MUSI();
}

void only_in_period_13() {
  Console& c = con();
  c.set_colour(st().COLOD);
  say(10, 5, L("! Atención !"));
  say(11, 18, L("El cierre del año solamente se puede realizar en el mes"));
  say(12, 18, "Diciembre Cierre 13");
  c.set_colour(st().CASEO);
  MUSI();
}

void show_checks(const yearend::CheckOutcome& k) {
  Console& c = con();
  const std::string& pic = st().DIGS;
  say(8, 1, L("Verificando Catálogo Contable"));
  say(9, 1, "Sdo Inic.");
  c.say(9, 20, k.opening, pic);
  say(10, 1, L("Débitos  "));
  c.say(10, 20, k.debits, pic);
  say(11, 1, L("Créditos "));
  c.say(11, 20, k.credits, pic);
  if (!k.results_checked) return;
  say(12, 1, L("Verificando Cuentas de Resultado en Cero"));
  if (k.periods.empty()) return;
  const yearend::PeriodSums& p = k.periods.back();
  say(12, 1, "Verificando movimiento                             ");
  say(12, 24, "Periodo " + p.mes);
  say(13, 1, L("Débitos  "));
  c.say(13, 20, p.debits, pic);
  say(14, 1, L("Créditos "));
  c.say(14, 20, p.credits, pic);
  say(15, 1, "Asientos ");
  c.say(15, 20, static_cast<int64_t>(p.last), "999,999");
}

void progress(BuildStep step) {
  switch (step) {
    case BuildStep::Creating:
      break;
    case BuildStep::Carrying:
      say(17, 1, "Trasladando saldos...");
      break;
    case BuildStep::ThirdParties:
      say(18, 1, "Trasladando terceros...");
      break;
    case BuildStep::BankItems:
      say(19, 1, "Trasladando partidas pendientes de bancos...");
      break;
    case BuildStep::Moving:
      break;
    case BuildStep::Marking:
      say(21, 1, "Activando control cierre");
      break;
  }
}

void report(const yearend::BuildOutcome& b, const std::string& next) {
  Console& c = con();
  c.clear(17, 0, 23, kCols - 1);
  say(17, 1, "Cuentas trasladadas     " + std::to_string(b.accounts));
  say(18, 1, "Terceros trasladados    " + std::to_string(b.third_parties));
  say(19, 1, "Partidas de bancos      " + std::to_string(b.bank_items) +
                 (b.bank_period == "13" ? L(" (conciliación del periodo 13)")
                                        : L(" (conciliación del periodo 12: la del 13 está vacía)")));
  c.set_colour(st().COLOD);
  kit::say_centred(21, L("Año cerrado. Ya puede entrar al año ") + next + ".");
  c.set_colour(st().CASEO);
  MUSI();
}

void failure(const std::string& message) {
  Console& c = con();
  c.clear(17, 0, 23, kCols - 1);
  c.set_colour(st().COLOI);
  int row = 18;
  for (const std::string& line : wrap(message, 76)) say(row++, 2, line);
  c.set_colour(st().CASEO);
  MUSI();
}

}  // namespace

bool ARCHCIERRE(const std::string& file) {
  if (!data_file_exists(file)) return false;
  Console& c = con();
  const State& s = st();
  c.set_colour(s.COLOI);
  kit::say_centred(11, "    ! A T E N C I O N !     ");
  kit::say_centred(12, " El proceso de Cierre ya fue");
  kit::say_centred(13, " realizado.........         ");
  c.set_colour(s.CASEO);
  MUSI();
  return true;
}

void V96CIE2() {
  yearend::title(L("CIERRE AÑO GRAVABLE"));
  SINO();
  if (st().OPCION == "N") return;
  ENTRAR();
  db().close_all();
  if (st().OPCION != "S") return;
  if (st().MES != "13") {
    only_in_period_13();
    return;
  }
  // The year is held from here to the end of the build; every message
  // waits until it has gone, so nobody is kept out while one is read.
  const State& s = st();
  std::unique_ptr<yearend::YearClose> close;
  std::string said;
  yearend::CheckOutcome k;
  yearend::BuildOutcome b;
  try {
    close = yearend::YearClose::take({s.CODEMP, s.ANO, s.DIRARCEMP});
    if (!close) {
      BLOQUEO();
      return;
    }
    switch (close->settle()) {
      case yearend::Settled::Finished:
        said = L("Un cierre interrumpido quedó terminado: el año ") + close->next() + L(" ya existe.");
        break;
      case yearend::Settled::Undone:
        say(4, 1, L("Se retiró lo que dejó un cierre interrumpido."));
        break;
      case yearend::Settled::Nothing:
        break;
    }
    if (said.empty()) {
      k = close->check();
      show_checks(k);
      if (k) {
        say(16, 1, L("Creando nuevo Catálogo Contable. Por favor espere..."));
        b = close->build(progress);
      }
    }
  } catch (const std::exception& e) {
    said = L("No se pudo cerrar el año: ") + cause_text(e);
  }
  const std::string next = close ? close->next() : "";
  close.reset();
  if (!said.empty()) return failure(said);
  if (!k) return warning(21, k.message, k.detail);
  switch (b.status) {
    case BuildStatus::Done:
      report(b, next);
      break;
    case BuildStatus::AlreadyClosed:
      if (ARCHCIERRE(b.present_file)) MUSI();
      break;
    case BuildStatus::Refused:
    case BuildStatus::Failed:
    case BuildStatus::MarkPending:
      failure(b.message);
      break;
  }
}

namespace {
const RoutineRegistrar reg_v96cie2("V96CIE2", V96CIE2);
}  // namespace

}  // namespace vek
