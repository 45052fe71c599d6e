// ENTRAR: may the current period take entries? The company-year's flags
// record (HE) holds "N" for a period closed to entry and "1" in VEKES13 once
// the year-end close has run (shell/month_locks.h).
#include <cstdlib>
#include <memory>

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/month_locks.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/solid_box.h"
#include "shell/state.h"

namespace vek {
namespace {

void refusal(int clear_left, int clear_right, int box_left, int box_right,
             const std::string& line1, const std::string& line2) {
  Console& c = con();
  State& s = st();
  c.clear(8, clear_left, 11, clear_right);
  solid_box(8, box_left, 11, box_right, s.COLOF);
  helpers::say_centred(9, line1);
  helpers::say_centred(10, line2);
  MUSI();
  s.OPCION = "N";
}

}  // namespace

void LIBROS() {
  refusal(20, 59, 10, 69, "El periodo de " + trim(st().MESNOM) + L(" no tiene autorización"),
          "para Capturar o Modificar Datos");
}

void CIERRE() {
  refusal(16, 63, 6, 73, L("El presente año gravable ya fue cerrado; si desea modificar saldos"),
          "elija FUNCIONES ESPECIALES-Actualizar saldos Iniciales");
}

bool period_takes_entries() {
  const State& s = st();
  std::unique_ptr<table::Table> flags;
  try {
    flags = table::Table::open(resolve(s.HCII + ".DBF"), table::OpenMode::Shared);
  } catch (const table::TableError&) {
    return false;
  }
  const int period = std::atoi(s.MES.c_str());
  if (!flags || period < 1 || period > month_locks::kPeriods) return false;
  return month_locks::read(*flags)[period] == month_locks::PeriodState::Open;
}

void ENTRAR() {
  State& s = st();
  if (!db().use("HCII", resolve(s.HCII + ".DBF"), table::OpenMode::Shared)) {
    BLOQUEO();
    db().close_all();
    s.OPCION = "N";
    return;
  }
  table::Table& flags = db().current();
  flags.go_top();
  s.OPCION = "S";
  // Period 13 closed by the month-lock screen is refused like a month; a
  // closed year gets its own notice.
  const int period = std::atoi(s.MES.c_str());
  switch (month_locks::state_of(period, flags.c("VEKES" + s.MES))) {
    case month_locks::PeriodState::YearClosed:
      CIERRE();
      break;
    case month_locks::PeriodState::Closed:
      LIBROS();
      break;
    case month_locks::PeriodState::Open:
      break;
  }
}

}  // namespace vek
