// V96DOC2, cash receipts (type 02) on the capture frame: each receipt's
// payer and amount received, then its lines, each posted as it is
// confirmed; "C" or "F" offers the print in the company's receipt format.
#include <string>

#include "documents/cash_screen.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"

namespace vek {
namespace {

using documents::CashDocument;

const char* kReceiptFile = "\\VEKTORA\\VEKTXT\\RECIBO.TXT";

class CashReceipts : public documents::CashScreen {
 public:
  CashReceipts() : CashScreen(documents::CashKind::Receipt) {
    voucher = {"02", "I", "R.C.", "HURECIB", L("Recibo de Caja Nº.12345"), entry::Registry::Receipts,
               "Recibo de Caja"};
  }
  std::string title() const override { return L("CAPTURAR DATOS - ELABORACION RECIBOS DE CAJA"); }

 protected:
  // PAGOS4R: the amount received, in cash.
  void ask_payment() override {
    const State& s = st();
    Console& c = con();
    c.set_colour(s.COLOA);
    c.clear(9, 1, 10, kCols - 2);  // row 10 still held the number box's lower edge
    c.set_colour(s.COLOD);
    c.say(9, 3, "Valor Recibido");
    Fields f;
    c.set_colour(s.COLOR);
    f.add(9, 18, doc_.amount, "99,999,999.99").range(Amount(), Amount::parse("99999999.99"));
    c.read(f);
    doc_.form = 'E';
  }

  bool print(const CashDocument& d) override {
    const State& s = st();
    const std::vector<entry::JournalLine> lines = lines_of(d);
    const int format = documents::format_number(s.FORREC);
    const std::optional<documents::DocumentPage> page = documents::receipt_page(format, company(), d, lines);
    if (!page) {
      kit::tell({L("El formato de recibo ") + trim(s.FORREC) + L(" no existe:"),
                 L("no se imprimió el recibo (Datos de la Empresa)")});
      return false;
    }
    const Amount books = documents::books_amount(d, lines);
    if (books != d.amount)
      kit::tell({L("El valor del recibo no es el de los asientos:"),
                 L("recibido ") + trim(transform(d.amount, "99,999,999,999.99")) + L(", en caja y bancos ") +
                     trim(transform(books, "99,999,999,999.99"))});
    return format == 777 ? send(*page, "RECIBO", kReceiptFile, "PRE/SEL") : send(*page, "RECIBO");
  }
};

}  // namespace

void V96DOC2() {
  CashReceipts screen;
  entry::run_capture(screen);
}

namespace {
const RoutineRegistrar reg_v96doc2("V96DOC2", V96DOC2);
}  // namespace

}  // namespace vek
