// V96CAP5: bank notes (type 05), debit notes ("D") and credit notes ("R")
// of the bank. A bank account's line is proposed on the side the note
// moves it: a debit note credits it, a credit note debits it.
#include "entry/capture_screens.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

class BankNotes : public entry::TypeScreen {
 public:
  BankNotes()
      : TypeScreen(entry::Kind::BankNotes, L("CAPTURAR DATOS - NOTAS BANCARIAS"),
                   {"05", "D", "BCOS", "HUNOBCO", L("Nota Débito o Crédito Nº.12345"), entry::Registry::None,
                    L("Nota Débito ")},
                   {L("Nota Débito "), 32, 40, "", 0}, entry::CheckScreen::BankNotes) {}

  // The kind of note, over its word in the number prompt.
  void before_number() override {
    const State& s = st();
    Console& c = con();
    c.set_colour(s.COLOD);
    c.say(6, 16, L("Nota Débito o Crédito"));
    credit_ = entry::choose({{6, 21, L("Débito")}, {6, 30, L("Crédito")}}) == 2;
    voucher.class_letter = std::string(1, credit_ ? 'R' : 'D');
    voucher.header_label = credit_ ? L("Nota Crédito") : L("Nota Débito ");
    box_.label = voucher.header_label;
    c.set_colour(s.CASEO);
  }

 protected:
  bool credit_note() const override { return credit_; }

 private:
  bool credit_ = false;
};

const RoutineRegistrar reg("V96CAP5", V96CAP5);

}  // namespace

void V96CAP5() { entry::run_screen<BankNotes>(); }

}  // namespace vek
