// V96CAP1: sales and service invoices (type 01). Their numbers are kept in
// the registry of invoices; the browse starts on the month's first line.
#include "entry/capture_screens.h"
#include "shell/registry.h"

namespace vek {
namespace {

class Invoices : public entry::TypeScreen {
 public:
  Invoices()
      : TypeScreen(entry::Kind::Invoices, L("CAPTURAR DATOS - FACTURAS (Vtas o Serv.)"),
                   {"01", "F", "FRA.", "HUFACTU", L("Factura (Vta/Servic) Nº.12345"), entry::Registry::Invoices,
                    "Factura"},
                   {L("Factura Nº."), 28, 37, "", 0}, entry::CheckScreen::Invoices) {}
};

const RoutineRegistrar reg("V96CAP1", V96CAP1);

}  // namespace

void V96CAP1() { entry::run_screen<Invoices>(); }

}  // namespace vek
