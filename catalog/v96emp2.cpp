// V96EMP2: the change of company. The company part of the sign-in chain
// runs again, so the operator works on another company without leaving
// the program; nothing is written, and the company left keeps its files
// as they were. Esc at the key, seven wrong keys or a company-year whose
// files are missing keep the current company.
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/registry.h"
#include "shell/signin.h"
#include "shell/state.h"

namespace vek {

void V96EMP2() {
  PANTALLA();
  SINO();
  if (st().OPCION == "N") return;
  st().PROSIGUE = 0;
  // Refused or abandoned, the change has left every value as it was; the
  // menu goes on either way.
  (void)change_company();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96emp2("V96EMP2", V96EMP2);
}  // namespace

}  // namespace vek
