// V96CAP4: disbursement vouchers (type 04). Each voucher names the cheque
// it pays with, which every line carries as its document text.
#include "entry/capture_screens.h"
#include "platform/console/console.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

class Disbursements : public entry::TypeScreen {
 public:
  Disbursements()
      : TypeScreen(entry::Kind::Disbursements, L("CAPTURAR DATOS - COMPROBANTES DE EGRESO"),
                   {"04", "E", "    ", "HUEGRES", L("Comprobante de Egreso Nº.12345"), entry::Registry::Disbursements,
                    "Egreso"},
                   {"Egreso ", 25, 31, "Dcto.x Pagar", 50}, entry::CheckScreen::Disbursements) {}

  // "Cheque Nº." under the date; the last cheque is proposed.
  void after_date() override {
    State& s = st();
    Console& c = con();
    c.set_colour(s.COLOD);
    c.say(8, 31, L("Cheque Nº."));
    std::string cheque = padr(voucher.document_text, 4);
    Fields f;
    f.add(8, 41, cheque, "!!!!");
    c.read(f);
    voucher.document_text = cheque;
    s.OC2 = cheque;
    c.set_colour(s.CASEO);
  }

  // The voucher header names the cheque beside the egreso's number; the
  // header is drawn after the date, so the cheque joins it with the first
  // line's value box and stays for the voucher.
  void value_box() override {
    const State& s = st();
    Console& c = con();
    c.set_colour(s.COLOD);
    c.say(3, 39, "Cheque " + voucher.document_text);
    c.set_colour(s.CASEO);
    TypeScreen::value_box();
  }
};

const RoutineRegistrar reg("V96CAP4", V96CAP4);

}  // namespace

void V96CAP4() { entry::run_screen<Disbursements>(); }

}  // namespace vek
