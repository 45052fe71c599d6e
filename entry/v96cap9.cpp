// V96CAP9: various vouchers, of any type from 08 on. Each F2 chooses the
// type among the period's voucher types and may retitle it; its vouchers
// share the counter HUVARIO. The browse's calculator is on F11.
#include "entry/capture_screens.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/registry.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek {
namespace {

const char* kTitle = "CAPTURAR DATOS - ";

class Various : public entry::TypeScreen {
 public:
  Various()
      : TypeScreen(entry::Kind::Various, std::string(kTitle) + "COMPROBANTES VARIOS",
                   {"08", "N", "Dcto", "HUVARIO", L("Documento Interno Nº.12345"), entry::Registry::None,
                    "Dcto Interno"},
                   {"Dcto. #.", 25, 31, "Referencia", 48}, entry::CheckScreen::Various) {}

  void bind_keys(entry::KeyTable& k) override {
    TypeScreen::bind_keys(k);
    k.erase(key::F12);
    k[key::F11] = [] {
      CALCULA();
      return entry::After::Stay;
    };
  }

  // The voucher type of this F2, then its title.
  void after_prefix() override {
    voucher.type = ask_type();
    offer_title();
  }

 private:
  // 8 and 9 are "08" and "09"; any other number its two characters right
  // aligned, so 1 to 7 name no type of this screen.
  static std::string type_code(int64_t n) { return n == 8 || n == 9 ? "0" + std::to_string(n) : str_int(n, 2); }

  std::string ask_type() {
    const State& s = st();
    Console& c = con();
    table::Table& types = db().at("HCPD");
    Amount number = Amount::of(8);
    for (;;) {
      c.set_colour(s.COLOD);
      c.clear(6, 15, 6, 64);
      c.say(6, 16, L("Comprobante de Diario Nº."));
      Fields f;
      f.add(6, 42, number, "99");
      c.read(f);
      const std::string code = type_code(number.whole());
      if (types.seek_exact(code)) return code;
      c.say(6, 44, "No disponible");
      MUSI();
    }
  }

  // The type's title, edited under the voucher types' file lock; a lock
  // held elsewhere leaves the title as it is.
  void offer_title() {
    const State& s = st();
    Console& c = con();
    table::Table& types = db().at("HCPD");
    std::string name = types.c("HCNOMBRE");
    if (types.lock_file()) {
      c.set_colour(s.COLOD);
      c.say(8, 16, L("Título "));
      Fields f;
      f.add(8, 23, name, "@K!");  // a title typed over keeps nothing of the old one
      if (c.read(f)) {
        types.put("HCNOMBRE", name);
        types.commit();
      }
      types.unlock();
      c.clear(8, 15, 8, 64);
    }
    set_title(trim(name).empty() ? std::string(kTitle) + "COMPROBANTES VARIOS" : kTitle + trim(name));
    db().select("HMOV");
  }
};

const RoutineRegistrar reg("V96CAP9", V96CAP9);

}  // namespace

void V96CAP9() { entry::run_screen<Various>(); }

}  // namespace vek
