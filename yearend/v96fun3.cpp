// The opening open items on the capture frame and its voucher entry
// (entry/voucher_entry.h): the browse shows the year's opening items (HI)
// where the capture screens show the month's movement, and a confirmed
// line is appended to them (yearend/opening_items.h) instead of posted:
// no movement line, total, counter or control total changes.
#include "yearend/v96fun3.h"

#include "catalog/codes.h"
#include "entry/account_panel.h"
#include "entry/frame.h"
#include "entry/grabmvto.h"
#include "entry/voucher_entry.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek {
namespace {

using entry::After;
using table::Table;

// In these screens the HMOV alias holds the opening items, because before_open changes the name
// behind it before the tables are opened. Code that takes this area for the month's movement would
// be wrong here.
Table& items() { return db().at("HMOV"); }

void refusal_notice() {
  kit::attention({12, 15, 20, 61}, 13, [] {
    Console& c = con();
    c.set_colour(st().COLOD);
    c.say(13, 17, L("         ¡ A V I S O !"));
    c.say(15, 17, L("VEK no le permite capturar información"));
    c.say(16, 17, "Bancaria  (1110, 1120)  ni Retenciones");
    c.say(17, 17, L("en la Fuente (2365), por el módulo  de"));
    c.say(18, 17, "Facturas.");
    c.set_colour(st().CASEO);
  });
}

// The item just written, on row 21.
void echo(const entry::JournalLine& l, uint32_t record) {
  // The detail is padded and cut to exactly 29 characters, columns 27 to 55, so it never reaches
  // the amount at column 57.
  Console& c = con();
  const State& s = st();
  c.set_colour(s.COLOA);
  c.clear(21, 1, 21, kCols - 2);
  c.say(21, 1, catalog::account_digits(l.code));
  c.say(21, 10, catalog::third_party_of(l.code));
  c.say(21, 21, l.number);
  c.say(21, 27, padr(l.detail, 29).substr(0, 29));
  c.say(21, 57, l.amount(), s.DIGM);
  c.say(21, 75, static_cast<int64_t>(record), "9999");
  c.set_colour(s.CASEO);
}

// F3: the items of one kind through the movement listing.
void print_items() {
  Console& c = con();
  const State& s = st();
  struct Choice {
    const char* type;
    const char* title;
  };
  static const Choice choices[] = {{"01", "Cuentas por Cobrar Iniciales"},
                                   {"06", "Cuentas por Pagar Iniciales"},
                                   {"02", "Caja General Saldo Inicial"}};
  const Choice* chosen = nullptr;
  {
    // The inner block closes the dialog before the listing runs. Leaving at "Continar" changes
    // neither the filter nor the titles.
    kit::Dialog box({8, 25, 17, 54});
    c.set_colour(s.COLOD);
    kit::say_centred(9, "Imprimir");
    c.set_colour(s.CASEO);
    // The prompts and `choices` must keep the same order: "B" returns 2 and picks choices[1], type
    // "06".
    chosen = &choices[kit::choose({{11, 28, "A.Cuentas por Cobrar"}, {12, 28, "B.Cuentas por Pagar "},
                                   {13, 28, "C.Caja General      "}}) -
                      1];
    // Here "Si" is listed first, so 1 is the answer that goes on.
    if (kit::ask(15, 28, "Continar ", {{15, 38, "Si"}, {15, 41, "No"}}) != 1) return;
  }
  Table& t = items();
  const std::string type = chosen->type;
  // Matches the first two characters of HOCOMPR. The type is captured by value, so the filter
  // keeps its own copy.
  t.set_filter([type](const Table& r) { return r.c("HOCOMPR").compare(0, 2, type) == 0; });
  st().CONOPC = chosen->title;
  st().CONOPC1 = "";
  // The area is selected and the titles are set before the call, since the listing is run by name
  // and gets no arguments.
  db().select("HMOV");
  run_routine("CONSIMPRE");
  // Without this the browse would go on showing only the printed type; go_top then puts it on the
  // first item of the full set.
  t.set_filter(nullptr);
  t.go_top();
}

// The shared voucher entry drives these overrides: it tests the account, opens the value box and
// hands over the confirmed line, and this class decides what each step means for an opening item.
// It keeps a reference to its kind, which must therefore outlive the screen.
class OpeningItems : public entry::VoucherScreen {
 public:
  explicit OpeningItems(const yearend::ItemKind& k) : kind_(k) {
    voucher = {k.type, k.class_letter, k.document, "", k.number_prompt, entry::Registry::None, k.box_label};
  }

  std::string title() const override { return kind_.title; }

  // The frame opens its movement from HMOV's name: the year's opening
  // items stand in for it (put back by the routine, whatever happens).
  bool before_open() override {
    st().HMOV = st().HINI;
    return true;
  }

  bool after_open() override {
    key_bar();
    Console& c = con();
    c.set_colour(st().COLOB);
    c.say(3, 59, " VALOR DOCUMENTO   ");
    c.set_colour(st().CASEO);
    return true;
  }

  // Tells the operator the reason before it answers true, so the caller need not explain the
  // refusal.
  bool refuses_account() override {
    if (!yearend::item_account_refused(st().CODI6)) return false;
    refusal_notice();
    return true;
  }

  void value_box() override { DATOSI(kind_); }

  // An item's document is one-sided: the next code offered is "C" alone.
  bool proposes_next_document() const override { return true; }

  // Stands in for the posting and ignores its options. A false from append_item is a refused lock
  // and an exception is a failure; each is shown here and also returned as a status. The line is
  // echoed only after a successful append, when `record` has been filled in.
  entry::PostOutcome store_line(const entry::PostingOptions&) override {
    const entry::JournalLine l = entry::line_of_state();
    uint32_t record = 0;
    try {
      if (!yearend::append_item(items(), l, &record)) {
        kit::lock_notice();
        return {entry::PostStatus::LockRefused, st().BLOQ};
      }
    } catch (const std::exception& e) {
      const std::string why = cause_text(e);
      kit::tell({why});
      return {entry::PostStatus::Failed, why};
    }
    echo(l, record);
    return {};
  }

  void bind_keys(entry::KeyTable& k) override {
    // Removed first, so that a kind without printing does not inherit whatever F3 did in the table
    // it was given.
    k.erase(key::F3);
    if (kind_.prints)
      k[key::F3] = [] {
        print_items();
        return After::Redraw;
      };
    k[key::F4] = [] {
      UTILITAI();
      return After::Redraw;
    };
    k[key::F9] = [] {
      CALCULA();
      return After::Stay;
    };
    // The month's check is shown; items never unbalance the month.
    k[key::F10] = [] {
      CUADRE();
      db().commit_all();
      return After::Leave;
    };
  }

  void third_party_lookup() override {
    if (auto lookup = find_routine("CONSTERC")) lookup();
  }

 private:
  // F3 is shown under the same condition that bind_keys uses, so label and key stay in step.
  void key_bar() const {
    std::vector<kit::KeyLabel> keys{{0, "F2", "=Adicionar"}};
    if (kind_.prints) keys.push_back({13, "F3", "=Imprimir"});
    keys.push_back({25, "F4", "=Utilitarios"});
    keys.push_back({40, "F5", "=Registro"});
    keys.push_back({52, "F10", "=Salir"});
    kit::key_bar("", keys);
  }

  const yearend::ItemKind& kind_;
};

void run_items(const char* routine) {
  // The destructor puts the name back on every way out, exceptions included. It is declared before
  // the screen, so it runs after the screen is gone. The routine's name must be one that item_kind
  // knows, as the result is dereferenced at once.
  struct KeepMovementName {
    std::string hmov = st().HMOV;
    ~KeepMovementName() { st().HMOV = hmov; }
  } keep;
  OpeningItems screen(*yearend::item_kind(routine));
  entry::run_capture(screen);
}

}  // namespace

// The three routines differ only in the name they pass, which selects the kind of item.
void V96FUN3() { run_items("V96FUN3"); }
void V96FUN4() { run_items("V96FUN4"); }
void V96FUN5() { run_items("V96FUN5"); }

void DATOSI(const yearend::ItemKind& kind) {
  Console& c = con();
  State& s = st();
  kit::draw_box({12, 15, 20, 61});
  c.set_colour(s.COLOD);
  c.say(13, 17, kind.box_label + L(" Nº.") + trim(s.OC3));
  c.say(14, 17, "Fecha: " + s.OFECHA.dmy());
  c.set_colour(s.CASEO);
  // The detail keeps its earlier text as a proposal, padded to the 35 characters of the field,
  // while the amount starts again from zero.
  s.OC4 = padr(s.OC4, 35);
  s.VALOR = Amount();
  // Every item of the kind lies on its side, an account of class 0 too.
  s.DECR = kind.debit ? "D" : "C";
  kit::Form f;
  f.text(16, 17, "Detalle", 25, s.OC4);
  f.number(17, 17, "Valor  ", 25, s.VALOR, s.DIGM);
  c.set_colour(s.COLOD);
  // The side is shown, not asked: it follows from the kind, unlike in DATOS30.
  c.say(18, 17, kind.debit ? L("Débito") : L("Crédito"));
  c.set_colour(s.CASEO);
  f.read();
}

void UTILITAI() {
  Console& c = con();
  // Only columns 0 to 68 of the bottom row are saved, and they are put back on leaving with F10.
  ScreenArea bar = c.save(24, 0, 24, 68);
  kit::key_bar("Utilitarios:", {{12, "F6", "=Borrar"}, {22, "F7", "=Habilitar"}, {35, "F10", L("=Menú")}});
  Table& t = items();
  for (;;) {
    const int k = c.wait_key();
    if (k == key::F10) break;
    if (k != key::F6 && k != key::F7) continue;
    const bool mark = k == key::F6;
    // Nothing to do at the end of the table, or when the item is already in the wanted state: F6
    // on a deleted item and F7 on a live one are ignored.
    if (t.eof() || t.deleted() == mark) continue;
    // After a refused lock the table stays on the same item, so the key can be pressed again.
    if (!yearend::mark_item(t, mark)) {
      kit::lock_notice();
      continue;
    }
    if (mark) {
      c.set_colour(st().COLOI);
      c.say(st().CURS1, 1, " Borrar ");
      c.set_colour(st().CASEO);
    }
    // Moves on after a successful change, so repeated presses work through consecutive items.
    t.skip(1);
  }
  c.restore(bar);
  db().select("HMOV");
}

namespace {
// These names must match the ones passed to run_items above, which uses them to find the kind.
const RoutineRegistrar reg_v96fun3("V96FUN3", V96FUN3);
const RoutineRegistrar reg_v96fun4("V96FUN4", V96FUN4);
const RoutineRegistrar reg_v96fun5("V96FUN5", V96FUN5);
}  // namespace

}  // namespace vek
