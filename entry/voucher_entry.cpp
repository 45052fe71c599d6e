// The entry of vouchers after F2, common to every capture screen: the
// prefix, the voucher loop (number, registry check, date, header) and the
// line loop (code, auxiliary, third party, centre, panel, value box,
// confirmation, posting).
#include "entry/voucher_entry.h"

#include <string>

#include "catalog/codes.h"
#include "entry/account_panel.h"
#include "entry/grabmvto.h"
#include "entry/screen_bits.h"
#include "entry/voucher_date.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

// What ended the lines of a voucher.
enum class VoucherEnd { Next, Finish };
// What the code prompt answered.
enum class Code { Account, NextVoucher, Finish, Again };

const char* registry_field(Registry r) {
  switch (r) {
    case Registry::Invoices: return "HNFACTUR";
    case Registry::Receipts: return "HNRECIBO";
    case Registry::Disbursements: return "HNEGRESO";
    case Registry::None: break;
  }
  return nullptr;
}

class Entry {
 public:
  explicit Entry(VoucherScreen& screen) : screen_(screen), kind_(screen.voucher) {}

  void run() {
    Console& c = con();
    ScreenArea whole = c.save_all();
    draw_adding_frame();
    frame_top_ = c.save(2, 0, 2, kCols - 1);
    reset_line_variables();
    ask_prefix();
    screen_.after_prefix();
    while (voucher() == VoucherEnd::Next) {
    }
    clear_account_panel();
    c.restore(whole);
    c.set_colour(st().CASEO);
    db().commit_all();
  }

 private:
  void reset_line_variables() {
    State& s = st();
    s.OC4 = std::string(35, ' ');
    s.DECR = " ";
    s.COSTOS = "  ";
    s.TERC = "0";
    s.CODI6 = std::string(6, ' ');
    s.CODAUX = "  ";
    s.CTOS = s.NISBAUXI = "N";
    s.VALOR = s.VALDC = s.MDD = s.MCC = Amount();
    s.RTE = Amount();
    s.RTEP = std::string(5, ' ');
    s.OREF = std::string(5, ' ');
    s.PFJC = "  ";
    s.CCCH = 0;
    s.DOC3 = 0;
    s.OC1 = kind_.class_letter;
    s.OC2 = kind_.document_text;
    s.NCO = kind_.type;
  }

  void number_box() {
    State& s = st();
    Console& c = con();
    c.set_colour(s.COLOA);
    c.clear(3, 1, 11, kCols - 2);
    // The voucher header's box stood on the frame's top side.
    c.restore(frame_top_);
    dialog_box(4, 14, 10, 65);
    c.set_colour(s.COLOD);
    c.say(8, 16, "Prefijo ");
    c.say(8, 24, s.PFJ);
  }

  void ask_prefix() {
    State& s = st();
    number_box();
    s.PFJ = padr(s.PFJ, 2);
    Fields f;
    f.add(8, 24, s.PFJ, "!!");
    con().read(f);
  }

  // Number, registry, date and header of one voucher; false when number 0
  // ends the entry.
  bool open_voucher() {
    State& s = st();
    Console& c = con();
    for (;;) {
      number_box();
      screen_.before_number();
      s.OC1 = kind_.class_letter;
      s.OC2 = kind_.document_text;
      s.NCO = kind_.type;
      c.set_colour(s.COLOD);
      c.say(3, 1, "Comp.Diario #." + s.NCO + s.MES);
      c.say(3, 55, "Cuadre ");
      c.say(6, 16, kind_.number_prompt);
      Amount number = Amount::of(last_number() + 1);
      Fields f;
      const double col = 16 + static_cast<double>(kind_.number_prompt.size()) - 5;
      f.add(6, col, number, "99999").range(Amount(), Amount::of(99999));
      c.read(f);
      s.FRAS = static_cast<int>(number.whole());
      s.OC3 = str_int(s.FRAS, 5);
      if (s.FRAS == 0 && screen_.zero_number_ends()) return false;
      if (!already_registered_refused()) break;
    }
    s.MDD = s.MCC = s.VALDC = Amount();
    FECHAS();
    s.OFECHA = Date::ymd(s.OFECHA.year(), s.OFECHA.month(), s.DIA);
    screen_.after_date();
    header();
    return true;
  }

  int64_t last_number() {
    table::Table* counters = db().find("HCOU");
    if (!counters || kind_.counter.empty()) return 0;
    counters->go_top();
    return counters->n(kind_.counter).whole();
  }

  // A number already in the registry: true when the operator asks for
  // another number.
  bool already_registered_refused() {
    State& s = st();
    Console& c = con();
    if (!screen_.number_registered()) return false;
    c.set_colour(s.COLOD);
    c.say(6, 47, kind_.registry == Registry::Invoices ? "ya registrada" : "ya registrado");
    c.say(9, 16, "Adicionar Mvto.");
    return choose({{9, 32, "No"}, {9, 35, "Si"}}) == 1;
  }

  void header() {
    State& s = st();
    Console& c = con();
    c.set_colour(s.COLOA);
    c.clear(4, 14, 10, 65);
    dialog_box(2, 23, 8, 51);
    c.set_colour(s.COLOD);
    c.say(3, 25, kind_.header_label + " " + trim(s.OC3));
    c.say(4, 25, "Prefijo");
    c.say(5, 25, "Fecha  ");
    c.say(6, 25, L("Débito "));
    c.say(7, 25, L("Crédito"));
    c.say(4, 33, s.PFJ);
    c.say(5, 33, s.OFECHA);
  }

  VoucherEnd voucher() {
    if (!open_voucher()) return VoucherEnd::Finish;
    for (;;) {
      count_last_line();
      const Code code = line();
      if (code != Code::Account) clear_account_panel();
      switch (code) {
        case Code::NextVoucher:
          screen_.voucher_closed(false);
          st().MDD = st().MCC = Amount();
          return VoucherEnd::Next;
        case Code::Finish:
          CUADRE();
          screen_.voucher_closed(true);
          return VoucherEnd::Finish;
        default:
          break;
      }
    }
  }

  // The month's balance and the voucher's totals, with the value of the
  // line posted last counted once.
  void count_last_line() {
    State& s = st();
    Console& c = con();
    read_month_totals();
    if (!s.VALDC.is_zero()) {
      if (s.DECR == "D")
        s.MDD += s.VALDC;
      else
        s.MCC += s.VALDC;
    }
    s.VALDC = Amount();
    c.set_colour(s.COLOD);
    // Column 61, so that the 18 columns of the picture stop short of the
    // frame's right side.
    c.say(3, 61, s.DEBITOS - s.CREDITO, s.DIGM);
    c.say(6, 33, s.MDD, s.DIGM);
    c.say(7, 33, s.MCC, s.DIGM);
    c.set_colour(s.CASEO);
  }

  // One line, from its code to its posting: Account when it was posted
  // (or its posting refused), else what the code asked for.
  Code line() {
    for (;;) {
      const Code code = ask_code();
      if (code != Code::Account) {
        if (code == Code::Again) continue;
        return code;
      }
      if (!ask_account_rest()) continue;
      MOSTRAR();
      if (st().SEGUIR != "S") continue;
      db().commit_all();
      take_counter();
      if (screen_.refuses_account()) {
        clear_account_panel();
        continue;
      }
      if (value_and_post()) return Code::Account;
    }
  }

  Code ask_code() {
    State& s = st();
    Console& c = con();
    c.set_colour(s.COLOA);
    c.clear(23, 1, 23, kCols - 2);
    c.say(23, 62, "Cambiar,Finalizar");
    c.set_colour(s.COLOB);
    c.say(23, 62, "C");
    c.say(23, 70, "F");
    c.set_colour(s.COLOA);
    s.CODI6 = padr(s.CODI6, 6);
    if (s.CCCH == 1)
      s.CCCH = 0;
    else if (screen_.proposes_next_document())
      s.CODI6 = "C     ";  // the whole proposal: no tail of the last code behind it
    c.say(23, 2, L("Código"));
    Fields f;
    // The first key clears the proposal, so a code typed short stays short
    // and is asked again instead of borrowing the last code's digits.
    f.add(23, 9, s.CODI6, kCodePicture);
    c.read(f);
    if (s.CODI6[0] == 'C') return Code::NextVoucher;
    if (s.CODI6[0] == 'F') return Code::Finish;
    if (non_blank(s.CODI6) < 6) return Code::Again;
    return Code::Account;
  }

  // Auxiliary, third party and centre; false: back to the code.
  bool ask_account_rest() {
    State& s = st();
    Console& c = con();
    ask_auxiliary(23);
    ask_third_party(23, [this] { screen_.third_party_lookup(); });
    c.set_colour(s.COLOA);
    c.say(23, 26, s.TERC1);
    return s.CTOS != "S" || ask_centre(23);
  }

  // REGTER: the month counter of the third party the panel found, plus 1.
  void take_counter() {
    State& s = st();
    table::Table& third = db().at("HTER");
    s.REGTER = third.seek_exact(s.TERC1)
                   ? static_cast<int>(third.n(catalog::counter_column(s.MES)).whole()) + 1
                   : 1;
  }

  // The value box, the confirmation and the posting; true when the line
  // was posted or its posting refused, false when the operator said No.
  bool value_and_post() {
    State& s = st();
    Console& c = con();
    ScreenArea under_box = c.save(12, 15, 20, kCols - 1);
    // Nothing of an earlier line reaches this one's stored fields.
    s.RTE = Amount();
    s.RTEP = std::string(5, ' ');
    s.VALOR = (s.DEBITOS - s.CREDITO).abs();
    s.DECR = " ";
    screen_.value_box();
    db().select("HMAE");
    OPADICION();
    c.set_colour(s.COLOA);
    c.clear(19, 45, 19, 60);
    clear_account_panel();
    // The value box may have set VALDC; only a posted line is counted.
    s.VALDC = Amount();
    if (s.OPADI != "S") {
      c.restore(under_box);
      return false;
    }
    db().select("HMOV");
    PostingOptions options{.echo = true, .message = true};
    options.value_box = &under_box;
    const PostOutcome posted = screen_.store_line(options);
    if (posted)
      s.VALDC = s.VALOR;
    else
      c.restore(under_box);
    db().commit_all();
    return true;
  }

  VoucherScreen& screen_;
  VoucherKind& kind_;
  ScreenArea frame_top_;  // row 2 as the frame drew it
};

}  // namespace

bool registered(Registry registry, const std::string& number_and_prefix) {
  const char* field = registry_field(registry);
  table::Table* numbers = db().find("HNUM");
  if (!field || !numbers) return false;
  const std::string wanted = padr(number_and_prefix, 7);
  return numbers->locate([&](const table::Table& t) { return t.c(field) == wanted; });
}

void VoucherScreen::add_vouchers() { Entry(*this).run(); }

bool VoucherScreen::number_registered() const { return registered(voucher.registry, st().OC3 + st().PFJ); }

bool VoucherScreen::proposes_next_document() const { return st().MDD == st().MCC; }

PostOutcome VoucherScreen::store_line(const PostingOptions& options) { return GRABMVTO(options); }

void VoucherScreen::third_party_lookup() {
  if (auto lookup = find_routine("CONSTERC")) lookup();
}

}  // namespace vek::entry
