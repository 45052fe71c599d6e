// V96CAP2: cash receipts (type 02). A receipt line on a receivable
// (1305, 1345, 9185) is crossed with the third party's open invoices of
// the company-year (entry/cruce.h): the invoice chosen gives the line its
// reference, detail and value.
#include "catalog/accounts.h"
#include "entry/capture_screens.h"
#include "entry/cruce.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

class CashReceipts : public entry::TypeScreen {
 public:
  CashReceipts()
      : TypeScreen(entry::Kind::CashReceipts, L("CAPTURAR DATOS - RECIBOS DE CAJA"),
                   {"02", "I", "R.C.", "HURECIB", L("Recibo de Caja Nº.12345"), entry::Registry::Receipts,
                    "Recibo de Caja"},
                   {"R.C. # ", 25, 32, "Factura", 46}, entry::CheckScreen::CashReceipts) {}

  bool before_open() override {
    if (entry::create_cruce_if_missing()) return true;
    BLOQUEO();
    return false;
  }
  // Opened exclusively: a second screen on the same table waits its turn.
  bool after_open() override {
    if (db().use("HCRU", entry::cruce_path(), table::OpenMode::Exclusive)) {
      db().select("HMOV");
      return true;
    }
    BLOQUEO();
    return false;
  }

 protected:
  void after_reference() override {
    if (catalog::crosses_open_invoices(st().CODIGO)) CRUCE();
  }
};

const RoutineRegistrar reg("V96CAP2", V96CAP2);

}  // namespace

void V96CAP2() { entry::run_screen<CashReceipts>(); }

}  // namespace vek
