// The carry of the pending items: what the previous month's closing left
// pending (of every account) becomes the current month's pending items.
// Pending items the carry would drop (typed ones, say) are counted and
// asked about first, with no lock held; the copy then holds both files
// exclusively and writes only if the file is still what was asked about.
#include <string>

#include "catalog/codes.h"
#include "documents/bank_items.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek {
namespace {

using documents::bank::CarryPlan;
using documents::bank::CarryResult;

void only_within_the_year() {
  Console& c = con();
  kit::Dialog box({9, 9, 15, 71}, kit::BoxStyle::Alert);
  c.set_colour(st().COLOD);
  c.say(10, 11, "                    ! A T E N C I O N !                    ");
  c.say(11, 11, L("La actualización de los cheques pendientes de cobro solo se"));
  c.say(12, 11, "realiza entre periodos de un mismo año gravable.           ");
  c.say(13, 11, "                                                  VEK TORA ");
  c.tone(300, 5);
  MUSI();
}

bool drop_anyway(long dropped) {
  Console& c = con();
  kit::Dialog box({10, 12, 15, 68});
  c.set_colour(st().COLOD);
  c.say(11, 14, "El mes tiene " + std::to_string(dropped) + " partida(s) pendiente(s) que no vienen");
  c.say(12, 14, L("del mes anterior y se perderán."));
  return kit::ask(13, 14, "Reemplazar", {{13, 26, "No"}, {13, 30, "Si"}}) == 2;
}

void V96CBA3() {
  State& s = st();
  if (!kit::opening("ACTUALIZAR CHEQUES PENDIENTES DE COBRO")) return;
  const int m = period_number(s.MES);
  if (m <= 1) return only_within_the_year();
  const std::string previous = s.HCLC.substr(0, s.HCLC.size() - 2) + catalog::period_text(m - 1);
  const std::string prev_path = resolve(previous + ".DBF"), pending_path = resolve(s.HCLA + ".DBF");
  Console& c = con();
  c.set_colour(s.COLOD);
  c.say(10, 20, "Procesando cheques...");
  c.say(11, 20, "Mes anterior a " + trim(s.MESNOM) + ".");
  CarryPlan plan;
  {
    auto prev = table::Table::open(prev_path, table::OpenMode::Shared);
    auto pending = table::Table::open(pending_path, table::OpenMode::Shared);
    if (!prev || !pending) return BLOQUEO();
    plan = documents::bank::plan_carry(*prev, *pending);
  }
  if (plan.dropped > 0 && !drop_anyway(plan.dropped)) return;
  switch (documents::bank::carry(prev_path, pending_path, plan)) {
    case CarryResult::Done: c.tone(800, 2); break;
    case CarryResult::Locked: BLOQUEO(); break;
    case CarryResult::Changed:
      kit::tell({L("Las partidas pendientes cambiaron en otra estación."), L("Vuelva a intentarlo.")});
      break;
  }
}

const RoutineRegistrar reg("V96CBA3", V96CBA3);

}  // namespace
}  // namespace vek
