// V96DOC1, sales invoices on the capture frame: F2 issues invoices one
// after another, each for one customer with up to ten item lines; its
// three lines (income, VAT, receivable) are posted as one unit first and
// only then is it printed, on the user's own printer. A refused lock posts
// and prints nothing and keeps the invoice on the screen. The rest of the
// screen is the frame's: the month's movement, corrections, utilities and
// the balance check on leaving.
#include <string>

#include "catalog/codes.h"
#include "documents/invoice.h"
#include "documents/print_layouts.h"
#include "documents/prompts.h"
#include "entry/check_month.h"
#include "entry/frame.h"
#include "entry/posting.h"
#include "entry/voucher_date.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek {
namespace {

using documents::Invoice;
using documents::Totals;
using documents::yes;
using table::Table;

Table& tab(const char* alias) { return db().at(alias); }

// The capture frame drives this class through the overrides. after_open() must have succeeded
// before add_vouchers() runs, because it fills the layout and the VAT rate that every invoice of
// the visit uses.
class SalesInvoices : public entry::CaptureScreen {
 public:
  std::string title() const override { return L("CAPTURAR DATOS - ELABORACION FACTURAS DE VENTA"); }

  // A false from use() and a thrown TableError end the same way: the BLOQUEO() notice and no
  // screen.
  bool after_open() override {
    const State& s = st();
    try {
      if (!db().use("HFAC", resolve(s.HFAC + ".DBF"), table::OpenMode::Shared)) {
        BLOQUEO();
        return false;
      }
    } catch (const table::TableError&) {
      BLOQUEO();
      return false;
    }
    layout_ = documents::invoice_layout_of(tab("HFAC"));
    // An empty format table is reported first; the layout is checked against the accounts and
    // third parties only when there is a row to check.
    std::string why = tab("HFAC").reccount() == 0 ? L("Falta el formato de factura (Formato de Facturas)")
                                                   : documents::layout_refusal(layout_, tab("HMAE"), tab("HTER"));
    // Done before the refusal is tested, so HMOV is the selected area whichever way this method
    // ends.
    db().select("HMOV");
    if (!why.empty()) {
      kit::tell({L("Formato de factura:"), why, L("Corríjalo en Formato de Facturas")});
      return false;
    }
    // Read once per visit: a rate changed meanwhile is used only after the screen is entered
    // again.
    rate_ = documents::vat_rate(s.CODEMP);
    return true;
  }

  void bind_keys(entry::KeyTable& k) override {
    k[key::F9] = [] {
      CALCULA();
      return entry::After::Stay;
    };
  }

  void add_vouchers() override {
    Console& c = con();
    // Saved once for the whole run of invoices, since each one draws over the frame's screen;
    // restored after the last.
    ScreenArea whole = c.save_all();
    // The work is in the condition: one_invoice() returns false only when the number is given as
    // 0.
    while (one_invoice()) {
    }
    c.restore(whole);
    c.set_colour(st().CASEO);
    db().select("HMOV");
  }

 private:
  void frame() {
    const State& s = st();
    Console& c = con();
    entry::draw_adding_frame();
    c.set_colour(s.COLOD);
    c.say(3, 1, "CD.#01" + s.MES);
    c.set_colour(s.CASEO);
  }

  // Reads the counter from the first row and does not advance it. With 122 stored, ask_number()
  // proposes 123.
  int64_t last_number() {
    Table& counters = tab("HCOU");
    counters.go_top();
    return counters.n("HUFACTU").whole();
  }
  // The number under any prefix in the registry of invoices.
  bool registered(const std::string& number) {
    // The comparison is of text, so the caller must pass the number in the same five-character
    // form, as str_int(n, 5) gives it.
    return tab("HNUM").locate([&number](const Table& t) { return t.c("HNFACTUR").substr(0, 5) == number; });
  }

  // Prefix and number; false on number 0.
  bool ask_number(Invoice& inv) {
    State& s = st();
    Console& c = con();
    // Answering "No" to a registered number comes back here, where the counter is read again and a
    // fresh number proposed.
    for (;;) {
      frame();
      c.set_colour(s.COLOD);
      c.say(5, 2, "Prefijo ");
      c.say(6, 2, "Factura:");
      // The prefix stays in the shared state, so the next invoice starts with the one typed last.
      s.PFJ = padr(s.PFJ, 2);
      Amount number = Amount::of(last_number() + 1);
      Fields f;
      c.set_colour(s.COLOR);
      f.add(5, 11, s.PFJ, "!!");
      // Zero is inside the range on purpose of the exit below: it is how the user ends the run of
      // invoices.
      f.add(6, 11, number, "99999").range(Amount(), Amount::of(99999));
      c.read(f);
      inv.prefix = s.PFJ;
      inv.number = static_cast<int>(number.whole());
      if (inv.number == 0) return false;
      if (!registered(str_int(inv.number, 5))) return true;
      c.set_colour(s.COLOI);
      c.say(6, 18, "ya registrada");
      // "Si" accepts the registered number, so further lines can be posted under it.
      if (yes(7, 2, "Adicionar Mvto.", false)) return true;
    }
  }

  // FECHASFAC: the day of the period's month.
  void ask_day(Invoice& inv) {
    State& s = st();
    Console& c = con();
    c.set_colour(s.COLOD);
    c.say(4, 2, "Fecha:");
    c.say(4, 12, month_abbreviation() + " " + std::to_string(s.OFECHA.year()));
    // Starts from the day of the last date used; the form repeats until valid_day() accepts the
    // day for the working month and year.
    Amount day = Amount::of(s.OFECHA.day());
    do {
      Fields f;
      c.set_colour(s.COLOR);
      f.add(4, 9, day, "99");
      c.read(f);
    } while (!entry::valid_day(s.MES, s.ANO, static_cast<int>(day.whole())));
    // Only the day is typed; year and month come from OFECHA, which is then set to this date and
    // so offers the same day to the next invoice.
    inv.date = Date::ymd(s.OFECHA.year(), s.OFECHA.month(), static_cast<int>(day.whole()));
    s.OFECHA = inv.date;
  }
  static std::string month_abbreviation() {
    static const char* kMonths[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
    const int m = st().OFECHA.month();
    // Month 3 takes index 2, "Mar"; a month outside 1 to 12 gives an empty text and not a read
    // past the table.
    return m >= 1 && m <= 12 ? kMonths[m - 1] : "";
  }

  // CLIENT4F: the customer, found (or created) and confirmed, then the
  // payment terms, salesperson and remittance.
  void ask_customer(Invoice& inv) {
    State& s = st();
    Console& c = con();
    Table& thirds = tab("HTER");
    // The fields below are read from the row HTER stands on after this call, so nothing may move
    // that table in between.
    inv.customer.number = documents::confirmed_third_party(5, inv.customer.number);
    inv.customer.name = thirds.c("HTNOMBRE");
    inv.customer.address = thirds.c("HTDIRECC");
    inv.customer.phone = thirds.c("HTTELEFO");
    inv.customer.identity = trim(thirds.c("HTCODIGO"));
    kit::draw_box({5, 1, 10, 78});
    c.set_colour(s.COLOD);
    c.say(6, 3, "Nombre.......:");
    c.say(6, 52, "Identidad:");
    c.say(7, 3, L("Dirección....:"));
    c.say(7, 52, L("Teléfono:"));
    // Cut for the screen only: 33 characters from column 18 end at column 50, just short of the
    // label at 52. The invoice keeps the full text.
    catalog_value(6, 18, rtrim(inv.customer.name).substr(0, 33));
    catalog_value(6, 63, inv.customer.identity);
    catalog_value(7, 18, rtrim(inv.customer.address).substr(0, 33));
    catalog_value(7, 62, rtrim(inv.customer.phone).substr(0, 15));
    // Padded to 21 before the form is built on them; from column 18 the terms then end at column
    // 38, clear of "Vendedor:" at 42.
    inv.terms = padr(inv.terms, 21);
    inv.salesperson = padr(inv.salesperson, 21);
    inv.remittance = padr(inv.remittance, 21);
    kit::Form f;
    f.text(8, 3, "Forma de Pago:", 18, inv.terms);
    f.text(8, 42, "Vendedor:", 52, inv.salesperson);
    f.text(9, 3, "Remesa.......:", 18, inv.remittance);
    f.read();
  }
  static void catalog_value(int row, int col, std::string_view cp850) {
    con().set_colour(st().COLOR);
    con().say(row, col, cp850);
  }

  // PAGOS4F: the ten lines in one form, their totals, "Correcto No Si".
  Totals ask_lines(Invoice& inv) {
    const State& s = st();
    Console& c = con();
    for (;;) {
      // The form edits amounts while a line keeps a whole quantity, so the quantities are copied
      // out here and back after the read. They are refilled on each pass, which keeps them after a
      // "No".
      std::array<Amount, 10> quantity{};
      for (size_t i = 0; i < 10; ++i) {
        inv.lines[i].code = padr(inv.lines[i].code, 10);
        inv.lines[i].description = padr(inv.lines[i].description, 35);
        quantity[i] = Amount::of(inv.lines[i].quantity);
      }
      Fields f;
      c.set_colour(s.COLOR);
      for (size_t i = 0; i < 10; ++i) {
        const int row = 11 + static_cast<int>(i);
        f.add(row, 1, inv.lines[i].code);
        f.add(row, 12, inv.lines[i].description);
        f.add(row, 48, quantity[i], "99999");
        f.add(row, 54, inv.lines[i].unit, "9999,999.99");
      }
      c.read(f);
      // Must come before totals(), which works from the invoice and not from the form's copies.
      for (size_t i = 0; i < 10; ++i) inv.lines[i].quantity = quantity[i].whole();
      const Totals t = documents::totals(inv, rate_);
      c.set_colour(s.COLOR);
      for (size_t i = 0; i < 10; ++i) c.say(11 + static_cast<int>(i), 66, inv.lines[i].total(), "99,999,999.99");
      c.set_colour(s.COLOD);
      c.clear(21, 1, 21, kCols - 2);
      c.say(21, 1, "SUBTOTAL:");
      c.say(21, 25, "IVA:");
      c.say(21, 45, "GRAN TOTAL:");
      c.set_colour(s.COLOR);
      c.say(21, 11, t.subtotal, "99,999,999.99");
      c.say(21, 30, t.vat, "99,999,999.99");
      c.say(21, 57, t.total, "99,999,999.99");
      if (!yes(22, 2, "Correcto", false)) continue;  // "No": the form again, values kept
      // Size is tested only once the user has said the lines are correct; a reason returned is
      // shown and the same form opens again.
      if (std::string why = documents::too_large(inv, t); !why.empty()) {
        kit::tell({why});
        continue;
      }
      return t;
    }
  }

  // True means "go on to the next invoice", whether this one was posted or given up at the print
  // question.
  bool one_invoice() {
    Invoice inv;
    if (!ask_number(inv)) return false;
    ask_day(inv);
    ask_customer(inv);
    const Totals t = ask_lines(inv);
    // A failed posting returns to the question with the invoice and totals intact: "Si" tries
    // again, "No" drops it.
    for (;;) {
      if (!yes(23, 2, "Imprimir", true)) return true;  // nothing of it stored
      entry::PostingOptions opt;
      opt.voucher_number = inv.number;
      const entry::PostOutcome r = entry::post(documents::entry_lines(inv, t, layout_, st().MES), opt);
      db().select("HMOV");
      if (r) break;
      if (r.status == entry::PostStatus::LockRefused)
        kit::lock_notice();
      else
        kit::tell({r.message});
    }
    // Posting has changed the month's movement, so its totals are read again before printing.
    entry::read_month_totals();
    con().set_colour(st().COLOD);
    con().say(23, 40, "Imprimiendo....");
    (void)print_document(documents::invoice_page(inv, t, layout_.city).bytes(), "FACTURA");
    // The print's result is ignored above: the invoice is already posted, and a failed print does
    // not undo it.
    return true;
  }

  documents::InvoiceLayout layout_;
  // The 16 holds only until after_open() puts the company's rate in its place.
  Amount rate_ = Amount::of(16);
};

}  // namespace

void V96DOC1() {
  SalesInvoices screen;
  entry::run_capture(screen);
}

namespace {
const RoutineRegistrar reg_v96doc1("V96DOC1", V96DOC1);
}  // namespace

}  // namespace vek
