// V96DOC3, disbursement vouchers (type 04) on the capture frame, paid in
// cash or by cheque on a bank that has a cheque layout: each voucher's
// payee, amount and payment, then its lines, each posted as it is
// confirmed; "C" or "F" offers the print: the cheque (or the cash part)
// and the voucher in the company's disbursement format.
#include <string>

#include "catalog/codes.h"
#include "documents/cash_screen.h"
#include "documents/print_layouts.h"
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
using documents::ChequeLayout;
using table::Table;

const char* kVoucherFile = "\\VEKTORA\\VEKTXT\\EGRESO.TXT";

Table& tab(const char* alias) { return db().at(alias); }

std::string money(const Amount& v) { return trim(transform(v, "99,999,999,999.99")); }

class Disbursements : public documents::CashScreen {
 public:
  Disbursements() : CashScreen(documents::CashKind::Disbursement) {
    voucher = {"04", "E", "EFEC", "HUEGRES", L("Comprobante de Egreso Nº.12345"), entry::Registry::Disbursements,
               "Egreso"};
  }
  std::string title() const override { return L("CAPTURAR DATOS - ELABORACION COMPROBANTES DE EGRESO"); }

 protected:
  // PAGOS4: the amount, then cash or a cheque: its bank (a third party
  // with a cheque layout), number and date.
  void ask_payment() override {
    State& s = st();
    Console& c = con();
    kit::draw_box({9, 1, 14, 78});
    c.set_colour(s.COLOD);
    c.say(10, 3, "Valor a Girar");
    Fields f;
    c.set_colour(s.COLOR);
    f.add(10, 18, doc_.amount, "9999,999,999.99").range(Amount(), Amount::parse("99999999999.99"));
    c.read(f);
    for (;;) {
      std::string form = "E";
      c.set_colour(s.COLOD);
      c.say(11, 3, "Efectivo, Cheque");
      Fields how;
      c.set_colour(s.COLOR);
      how.add(11, 20, form, "!");
      c.read(how);
      if (form == "E") {
        doc_.form = 'E';
        doc_.bank = std::string(10, ' ');
        doc_.bank_name.clear();
        doc_.cheque = "EFEC";
        s.OC2 = "EFEC";
        s.HEFEC = s.OFECHA;
        return;
      }
      if (form == "C" && ask_bank()) return;
    }
  }

  // The bank, the cheque's number and date; false: back to cash or cheque
  // (bank 0).
  bool ask_bank() {
    State& s = st();
    Console& c = con();
    Table& thirds = tab("HTER");
    Amount number;
    for (;;) {
      c.set_colour(s.COLOA);
      c.clear(12, 2, 13, 77);
      c.set_colour(s.COLOD);
      c.say(12, 3, "Banco ");
      Fields f;
      c.set_colour(s.COLOR);
      f.add(12, 9, number, "9999999999");
      c.read(f);
      if (number.is_zero()) return false;
      const std::string bank = catalog::third_party_key(std::to_string(number.whole()));
      if (!thirds.seek_exact(bank)) {
        kit::tell({"El Banco no Existe"});
        continue;
      }
      const std::string name = rtrim(thirds.c("HTNOMBRE"));
      c.set_colour(s.COLOR);
      c.say(12, 21, name.substr(0, 50));
      Table& layouts = tab("HCHE");
      if (!documents::find_cheque_layout(layouts, bank)) {
        kit::tell({"No esta configurado Formato del Cheque o", "el Tercero no es un Banco"});
        continue;
      }
      std::string cheque = "    ";
      Date when = s.OFECHA;
      Fields g;
      c.set_colour(s.COLOD);
      c.say(13, 3, "Cheque #.");
      c.say(13, 20, "Fecha");
      c.set_colour(s.COLOR);
      g.add(13, 13, cheque, "!!!!");
      g.add(13, 26, when);
      c.read(g);
      doc_.form = 'C';
      doc_.bank = bank;
      doc_.bank_name = name;
      doc_.cheque = cheque;
      s.OC2 = cheque;
      s.HEFEC = when.empty() ? s.OFECHA : when;
      return true;
    }
  }

  bool print(const CashDocument& d) override {
    State& s = st();
    const std::vector<entry::JournalLine> lines = lines_of(d);
    const Amount books = documents::books_amount(d, lines);
    if (books != d.amount) {
      if (d.form == 'C') {
        kit::tell({L("El cheque no se imprime: su valor no es el de los asientos"),
                   L("a girar ") + money(d.amount) + L(", en bancos ") + money(books),
                   L("Corrija los asientos e imprímalo con F6")});
        return false;
      }
      kit::tell({L("El valor del egreso no es el de los asientos:"),
                 L("a girar ") + money(d.amount) + L(", en caja y bancos ") + money(books)});
    }
    std::optional<ChequeLayout> layout;
    if (d.form == 'C') {
      Table& layouts = tab("HCHE");
      if (documents::find_cheque_layout(layouts, d.bank))
        layout = documents::cheque_layout_of(layouts);
      else
        con().tone(440, 2);  // the bank lost its layout: the voucher without its cheque
    }
    const int format = documents::format_number(s.FORDOC);
    const documents::DocumentPage page = documents::disbursement_page(format, company(), d, layout, lines);
    const bool done = format == 777 ? send(page, "EGRESO", kVoucherFile) : send(page, "EGRESO");
    if (d.form != 'C') s.HEFEC = con().today();  // the next voucher sets it again
    return done;
  }
};

}  // namespace

void V96DOC3() {
  Disbursements screen;
  entry::run_capture(screen);
}

namespace {
const RoutineRegistrar reg_v96doc3("V96DOC3", V96DOC3);
}  // namespace

}  // namespace vek
