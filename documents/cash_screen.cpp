// What the cash receipts' and the disbursements' screens share: the payee,
// the line's data and side, the print offered at the document's close and
// the duplicate.
#include "documents/cash_screen.h"

#include "documents/prompts.h"

#include "catalog/accounts.h"
#include "catalog/codes.h"
#include "entry/frame.h"
#include "entry/third_party_lookup.h"
#include "entry/withholding.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/report_output.h"
#include "shell/registry.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek::documents {
namespace {

using table::Table;

Table& tab(const char* alias) { return db().at(alias); }

// The payee's box takes rows 3-8, above the amount on row 9 or 10.
constexpr int kPayeeTop = 3;

// A code shorter than the prefix is no match, since substr stops at the code's end: "11" does not
// begin with "1110".
bool begins(std::string_view code, std::string_view prefix) { return code.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<char> proposed_side(std::string_view code) {
  if (code.empty() || code[0] == '0') return std::nullopt;
  // Banks come before the test on the first digit, because class 1 would propose them as a debit:
  // 111005 gives 'C', while 110505 falls through and gives 'D'.
  if (begins(code, "1110") || begins(code, "1120")) return 'C';
  return std::string_view("15678").find(code[0]) != std::string_view::npos ? 'D' : 'C';
}

CashScreen::CashScreen(CashKind kind) : kind_(kind) { doc_.kind = kind; }

// DOC3 lives in the shared state, not in this object, so it is cleared here as well in case the
// screen is destroyed without leaving() having run.
CashScreen::~CashScreen() { st().DOC3 = 0; }

bool CashScreen::after_open() {
  State& s = st();
  s.DOC3 = 1;
  Console& c = con();
  c.set_colour(s.COLOB);
  c.say(24, 46, "F6");
  c.set_colour(s.COLOA);
  c.say(24, 48, "=Duplicado");
  return true;
}

void CashScreen::place_browse() { entry::place_on_type(doc_.type()); }

void CashScreen::bind_keys(entry::KeyTable& keys) {
  keys[key::F6] = [this] {
    duplicate();
    return entry::After::Return;
  };
  keys[key::F9] = [] {
    CALCULA();
    return entry::After::Stay;
  };
}

void CashScreen::leaving() { st().DOC3 = 0; }

// The voucher entry clears DOC3 with the rest of a line's variables.
void CashScreen::after_prefix() { st().DOC3 = 1; }

bool CashScreen::number_registered() const {
  const char* field = kind_ == CashKind::Receipt ? "HNRECIBO" : "HNEGRESO";
  Table* numbers = db().find("HNUM");
  const std::string number = st().OC3;
  // Text is compared, not value: an OC3 of "   15" does not match a field that begins "00015".
  // Without an HNUM table no number counts as registered.
  return numbers && numbers->locate([&](const Table& t) { return t.c(field).substr(0, 5) == number; });
}

void CashScreen::third_party_lookup() { CONSTERC(); }

std::string CashScreen::third_name(const std::string& code) {
  Table& thirds = tab("HTER");
  return thirds.seek_exact(code) ? thirds.c("HTNOMBRE") : std::string();
}

Company CashScreen::company() {
  const State& s = st();
  return {s.NOMEMP, s.NITC, s.DOMI};
}

bool CashScreen::send(const DocumentPage& page, std::string_view title, const char* file, std::string_view mode) {
  if (!file) return print_document(page.bytes(), title);
  std::string why;
  // The file has to be completely written before NODOSIMP is given its name, so a failed write
  // reports the reason and returns first.
  if (!output::replace_file(resolve(file), page.bytes(), &why)) {
    kit::tell({L("No se pudo escribir ") + file, why});
    return false;
  }
  NODOSIMP(file, "80", mode);
  return true;
}

std::vector<entry::JournalLine> CashScreen::lines_of(const CashDocument& d) {
  Table& mov = tab("HMOV");
  // The browse stands on this same HMOV table, so its record number is taken before document_lines
  // reads through it.
  const uint32_t at = mov.recno();
  std::vector<entry::JournalLine> lines = document_lines(mov, d);
  mov.go_to(at);
  return lines;
}

void CashScreen::after_date() {
  State& s = st();
  Console& c = con();
  ScreenArea under = c.save(kPayeeTop, 1, 14, kCols - 2);
  // A new document drops the payee, bank and cheque of the one before. The kind given to the
  // constructor goes with them, so it is set again.
  doc_ = CashDocument{};
  doc_.kind = kind_;
  doc_.prefix = s.PFJ;
  doc_.number = s.FRAS;
  doc_.date = s.OFECHA;
  doc_.cheque_date = s.OFECHA;
  doc_.user = s.USUACOD;
  // HEFEC starts as the voucher's date and is read back once ask_payment returns, which may have
  // put a cheque's date there. If it is left alone, the cheque date stays the voucher's.
  s.HEFEC = s.OFECHA;
  ask_payee();
  ask_payment();
  doc_.cheque_date = s.HEFEC;
  // These seed the first line's value_box: the document's amount is the proposed value, and 'C' is
  // the side if that line's account gets no proposal and so no question.
  last_value_ = doc_.amount;
  last_side_ = 'C';
  c.restore(under);
  c.set_colour(s.CASEO);
}

void CashScreen::ask_payee() {
  State& s = st();
  const int64_t number = confirmed_third_party(kPayeeTop, Amount::parse(s.TERC).whole());
  // The name comes from the record on which confirmed_third_party leaves HTER, so nothing may move
  // that table between these two lines.
  const std::string name = rtrim(tab("HTER").c("HTNOMBRE"));
  s.TERC = std::to_string(number);
  // Fills the 50 columns with whole pairs: a name of 26 characters gets 12 pairs and ends at 50,
  // one of 25 also gets 12 and ends at 49. A name of 49 or more gets none.
  const int pairs = std::max(0, (50 - static_cast<int>(name.size())) / 2);
  std::string payee = name;
  for (int i = 0; i < pairs; ++i) payee += "*.";
  payee = padr(payee, 50);
  kit::Form f;
  f.text(kPayeeTop + 4, 3, "Girado a", 12, payee);
  f.read();
  doc_.payee = rtrim(payee);
}

// Takes one line's reference, detail, value and side into the shared state. Value and side are
// remembered in last_value_ and last_side_ for the next line.
void CashScreen::value_box() {
  State& s = st();
  Console& c = con();
  kit::draw_box({12, 15, 20, 61});
  c.set_colour(s.COLOD);
  c.say(13, 17, "Egreso ");
  c.say(13, 24, s.OC3);
  c.say(13, 32, "Cheque ");
  c.say(13, 39, s.OC2);
  c.say(14, 17, "Referencia");
  c.say(15, 17, "Detalle");
  c.say(17, 17, "Valor  ");
  c.say(17, 45, L("Débito  Crédito"));
  const std::string& code = s.CODIGO;
  // A duplicate takes its payee from the detail of a stored cash or bank line, so these lines are
  // offered the payee. Only 35 characters fit, and a longer payee is cut.
  if (begins(code, "1110") || begins(code, "1120") || begins(code, "1105"))
    s.OC4 = padr(doc_.payee, 35).substr(0, 35);
  Amount reference = Amount::parse(s.OREF);
  s.OC4 = padr(s.OC4, 35);
  // The value of the line before is proposed again: after 18500 on one line, the next opens with
  // 18500.
  s.VALOR = last_value_;
  Fields f;
  c.set_colour(s.COLOR);
  f.add(14, 28, reference, "99999").range(Amount(), Amount::of(99999));
  f.add(15, 25, s.OC4, "@K");
  f.add(17, 25, s.VALOR, s.DIGM).range(Amount(), Amount::parse("99999999999.99"));
  c.read(f);
  // The reference is edited as a number but kept as five characters of text; zero goes back as
  // five blanks, not as a "0".
  s.OREF = reference.is_zero() ? std::string(5, ' ') : str_int(reference.whole(), 5);
  s.VALDC = s.VALOR;
  last_value_ = s.VALOR;
  // Esc on the side is no side: the prompt asks again, so no line posts
  // without one.
  if (const std::optional<char> first = proposed_side(code)) {
    int side = 0;
    while (side == 0) side = c.menu({{17, 45, L("Déb")}, {17, 53, L("Cré")}}, *first == 'D' ? 1 : 2);
    // Kept beyond this line: a following line on a class 0 account skips the menu and is stored on
    // this side.
    last_side_ = side == 1 ? 'D' : 'C';
  }
  s.DECR = std::string(1, last_side_);
  c.set_colour(s.CASEO);
  // Runs last, when the line's value and side are already in the shared state.
  withholding_check(kind_ == CashKind::Receipt ? entry::CheckScreen::ReceiptDocument
                                               : entry::CheckScreen::DisbursementDocument);
}

void CashScreen::voucher_closed(bool /*finishing*/) {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOA);
  c.clear(23, 1, 23, kCols - 2);
  if (yes(23, 2, "Imprimir Documento")) {
    c.set_colour(s.COLOD);
    c.say(20, 2, "Imprimiendo Documento");
    // The result can be dropped because print has told the operator of a failure itself.
    print(doc_);
    // Printing may select another table, and the entry that follows works on HMOV.
    db().select("HMOV");
  }
  // The next document starts on a fresh work area, not over this one's lines.
  entry::draw_adding_frame();
}

// Works on a document of its own, never on doc_, so a reprint leaves the head of the voucher being
// entered as it was.
void CashScreen::duplicate() {
  State& s = st();
  Console& c = con();
  kit::Dialog box({8, 20, 16, 60});
  c.set_colour(s.COLOD);
  const int how = kit::choose({{10, 25, "Manual"}, {10, 40, L("Automático")}});
  CashDocument d;
  d.kind = kind_;
  d.prefix = padr(s.PFJ, 2);
  d.user = s.USUACOD;
  // Every answer but 1 takes the counter's number; the Aceptar question below still lets the
  // operator give up.
  if (how == 1) {
    Amount number;
    std::string prefix = d.prefix;
    Fields f;
    c.set_colour(s.COLOD);
    c.say(12, 25, "Egreso");
    c.say(13, 25, L("Número"));
    c.set_colour(s.COLOR);
    f.add(12, 33, prefix, "!!");
    f.add(13, 33, number, "99999").range(Amount(), Amount::of(99999));
    c.read(f);
    d.prefix = padr(prefix, 2);
    d.number = static_cast<int>(number.whole());
  } else {
    Table& counters = tab("HCOU");
    counters.go_top();
    d.number = static_cast<int>(counters.n(kind_ == CashKind::Receipt ? "HURECIB" : "HUEGRES").whole());
  }
  c.set_colour(s.COLOD);
  if (kit::choose({{15, 25, "Aceptar"}, {15, 40, "Cancelar"}}) != 1) return;
  box.close();
  d = duplicate_of(d, lines_of(d));
  // Looked up only now, because the bank's code comes from the stored lines and they do not bring
  // its name.
  d.bank_name = third_name(d.bank);
  c.set_colour(s.COLOD);
  c.say(20, 2, "Imprimiendo Documento");
  print(d);
  db().select("HMOV");
}

}  // namespace vek::documents
