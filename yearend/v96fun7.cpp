// V96FUN7: the purge of deleted records (yearend/purge.h), after the
// warning that nobody may be working. The tables are taken after the last
// answer; a refusal shows the lock message with nothing changed.
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/exclusive.h"
#include "yearend/purge.h"

namespace vek {
namespace {

using yearend::PurgeStep;

// Handed to the purge as its callback: each step it reports lights its own row, 14 to 20, inside
// the warning's box. A step absent from the table draws nothing.
void progress(PurgeStep step) {
  static const struct {
    PurgeStep step;
    int row;
    const char* text;
  } rows[] = {{PurgeStep::Accounts, 14, "Catálogo de Cuentas "},  {PurgeStep::ThirdParties, 15, "Catálogo de Terceros"},
              {PurgeStep::Templates, 16, "Catálogos Maestros  "}, {PurgeStep::OpeningItems, 17, "Catálogo Iniciales  "},
              {PurgeStep::Movement, 18, "Movimiento Periodo  "},  {PurgeStep::BankItems, 19, "Movimiento Bancos   "},
              {PurgeStep::Users, 20, "Catálogo Usuarios   "}};
  for (const auto& r : rows)
    if (r.step == step) kit::say_centred(r.row, L(r.text));
}

// Draws the warning and asks for consent. The menu numbers its choices from 1, so only 2,
// "Aceptar", lets the purge start; any other result returns false.
bool accepted() {
  Console& c = con();
  const State& s = st();
  kit::draw_box({4, 5, 22, 74});
  c.set_colour(s.COLOD);
  kit::say_centred(5, "! A D V E R T E N C I A !");
  c.set_colour(s.CASEO);
  kit::say_centred(7, "Este proceso elimina fisicamente los registros marcados para borrar,");
  kit::say_centred(8, "para poder realizar el Borrado  satisfactoriamente es  necesario que");
  kit::say_centred(9, "ningun Usuario este en uso en la Red.                               ");
  kit::say_centred(10, "                                                            VEK TORA");
  return c.menu({{12, 32, "Cancelar"}, {12, 41, "Aceptar"}}, 1) == 2;
}

}  // namespace

// Both questions come before any work area is closed, so a "N" or "Cancelar" leaves the open
// tables as they were.
void V96FUN7() {
  kit::clear({3, 0, 23, kCols - 1});
  SINO();
  if (st().OPCION == "N") return;
  if (!accepted()) return;
  const State& s = st();
  db().close_all();  // our own work areas would refuse our hold
  const yearend::PurgeOutcome out = yearend::purge({{s.CODEMP, s.ANO, s.DIRARCEMP}, s.MES, progress});
  // Closed again whatever the outcome, before the message, so no work area stays open while the
  // operator reads it.
  db().close_all();
  // Each outcome ends in its own signal: the lock notice, the service's message inside the box, or
  // MUSI alone, since the rows lit by progress already show what was done.
  switch (out.status) {
    case yearend::PurgeStatus::LockRefused:
      BLOQUEO();
      return;
    case yearend::PurgeStatus::Failed:
      yearend::say_failure(out.message, 14, 21, 7, 66);
      return;
    case yearend::PurgeStatus::Done:
      MUSI();
      return;
  }
}

namespace {
const RoutineRegistrar reg_v96fun7("V96FUN7", V96FUN7);
}  // namespace

}  // namespace vek
