// V96CAP6: payables (type 06). Bank accounts are paid through the
// disbursements, so this screen refuses them.
#include "entry/capture_screens.h"
#include "shell/registry.h"

namespace vek {
namespace {

class Payables : public entry::TypeScreen {
 public:
  Payables()
      : TypeScreen(entry::Kind::Payables, L("CAPTURAR DATOS - CUENTAS POR PAGAR"),
                   {"06", "X", "CxP.", "HUPAGAR", L("Documento por Pagar Nº.12345"), entry::Registry::None,
                    "Dcto por Pagar"},
                   {L("Dcto por Pagar Nº."), 35, 43, "", 0}, entry::CheckScreen::Payables) {}
};

const RoutineRegistrar reg("V96CAP6", V96CAP6);

}  // namespace

void V96CAP6() { entry::run_screen<Payables>(); }

}  // namespace vek
