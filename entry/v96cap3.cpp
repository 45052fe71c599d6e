// V96CAP3: bank deposits (type 03). Withholding payable and the memorandum
// class 0 are not deposited: those accounts are refused.
#include "entry/capture_screens.h"
#include "shell/registry.h"

namespace vek {
namespace {

class Deposits : public entry::TypeScreen {
 public:
  Deposits()
      : TypeScreen(entry::Kind::BankDeposits, L("CAPTURAR DATOS - CONSIGNACIONES BANCARIAS"),
                   {"03", "C", "CONS", "HUCONSI", L("Consignación Bancaria Nº.12345"), entry::Registry::None,
                    L("Consignación")},
                   {"Consig.", 25, 31, "Recibo Caja", 49}, entry::CheckScreen::BankDeposits) {}
};

const RoutineRegistrar reg("V96CAP3", V96CAP3);

}  // namespace

void V96CAP3() { entry::run_screen<Deposits>(); }

}  // namespace vek
