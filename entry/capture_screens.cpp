// What the capture screens share: the value box, the side proposed, the
// refused accounts and their notice.
#include "entry/capture_screens.h"

#include <string>

#include "catalog/accounts.h"
#include "entry/modifica.h"
#include "entry/screen_bits.h"
#include "entry/third_party_lookup.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

// Fourteen characters with the decimal point counted: eleven digits, the point and two decimals. A
// larger value would not fit the movement's columns.
const Amount kMaxValue = Amount::parse("99999999999.99");  // HODEBIT, HOCREDI: N 14.2

// A code shorter than the prefix simply fails to match, since substr stops at its end: "236505"
// begins with "2365", "23" does not.
bool begins(std::string_view code, std::string_view prefix) { return code.substr(0, prefix.size()) == prefix; }

// Only the first digit counts, and the empty test must come first because code[0] is read after
// it.
bool class_in(std::string_view code, std::string_view classes) {
  return !code.empty() && classes.find(code[0]) != std::string_view::npos;
}

bool any_prefix(std::string_view code, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes)
    if (begins(code, p)) return true;
  return false;
}

const char* kVek = "                              VEK TORA";

// The reference number as the movement keeps it: 5 characters, blank for 0.
std::string reference_text(const Amount& n) { return n.is_zero() ? std::string(5, ' ') : str_int(n.whole(), 5); }

void refusal_notice(const std::vector<std::string>& lines) {
  const State& s = st();
  Console& c = con();
  // The save has to precede the dialog box and cover the same rectangle, or the restore would not
  // bring back what the box hid.
  ScreenArea under = c.save(12, 15, 20, 61);
  dialog_box(12, 15, 20, 61);
  c.set_colour(s.COLOD);
  c.say(14, 32, L("¡ A V I S O !"));
  say_lines(16, 20, lines);
  MUSI();
  c.restore(under);
  c.set_colour(s.CASEO);
}

}  // namespace

// The answer is only the side highlighted first; the operator can still choose the other. Where
// banks have their own rule, is_bank is tested before the class, because bank accounts also begin
// with 1: a disbursement on 111005 proposes the credit, while one on 130505 proposes the debit.
bool debit_first(Kind kind, std::string_view code, bool credit_note) {
  switch (kind) {
    case Kind::Invoices:
    case Kind::CashReceipts:
      return class_in(code, "15679");
    case Kind::BankDeposits:
      return catalog::is_bank(code);
    case Kind::BankNotes:
      if (catalog::is_bank(code)) return credit_note;
      return class_in(code, "15678");
    case Kind::Disbursements:
    case Kind::Various:
      if (catalog::is_bank(code)) return false;
      return class_in(code, "15678");
    case Kind::Payables:
      return class_in(code, "15678");
  }
  return false;
}

// The lists match by prefix, so "240805*" falls under 2408 and "0" takes every code that starts
// with zero. Kinds without a case here accept all accounts.
std::vector<std::string> refusal_lines(Kind kind, std::string_view code) {
  const std::string first = L("VEK no le permite capturar información");
  switch (kind) {
    case Kind::BankDeposits:
      if (any_prefix(code, {"2365", "2367", "2368", "2408", "0"}))
        return {first, "de las CUENTAS 2365,2367,2368,2408 y 0", L("en el módulo de Consignaciones.       "), kVek};
      break;
    case Kind::BankNotes:
      // 2408 is absent from this list, so a bank note takes an account that a deposit refuses.
      if (any_prefix(code, {"2365", "2367", "2368", "0"}))
        return {first, L("de la  CUENTA  0 en el módulo de Notas"), "Bancarias.                            ", kVek};
      break;
    case Kind::Payables:
      if (catalog::is_bank(code))
        return {first, L("Bancaria (1110,1120) por el módulo  de"), "Cuentas por Pagar.                    "};
      break;
    default:
      break;
  }
  return {};
}

void draw_title(const std::string& title) { kit::screen_title(title); }

TypeScreen::TypeScreen(Kind kind, std::string title, VoucherKind v, ValueBox box, CheckScreen checks)
    : kind_(kind), title_(std::move(title)), box_(std::move(box)), checks_(checks) {
  // The voucher belongs to the base class, so it can't be set in this constructor's initializer
  // list.
  voucher = std::move(v);
}

void TypeScreen::set_title(std::string title) {
  title_ = std::move(title);
  draw_title(title_);
}

void TypeScreen::place_browse() {
  // The invoices start on the month's first line, the others on their type.
  if (kind_ != Kind::Invoices) place_on_type(voucher.type);
}

void TypeScreen::bind_keys(KeyTable& keys) {
  keys[key::F3] = [] {
    MODIFICA();
    return After::Redraw;
  };
}

void TypeScreen::third_party_lookup() { CONSTERC(); }

bool TypeScreen::refuses_account() {
  // Reads the program-wide CODIGO, which must already hold the line's account when this is called.
  const std::vector<std::string> lines = refusal_lines(kind_, st().CODIGO);
  if (lines.empty()) return false;
  refusal_notice(lines);
  return true;
}

// Fills the line's detail, value and side in the shared state. The reference, when the screen has
// one, is read on its own first, so that after_reference can act on it before the other fields are
// asked.
void TypeScreen::value_box() {
  State& s = st();
  Console& c = con();
  dialog_box(12, 15, 20, 61);
  c.set_colour(s.COLOD);
  c.say(13, 17, box_.label);
  c.say(13, box_.number_col, s.OC3);
  c.say(15, 17, "Detalle");
  c.say(17, 17, "Valor  ");
  c.say(17, 45, L("Débito  Crédito"));
  const bool referenced = !box_.reference.empty();
  if (referenced) {
    // The field starts one column after the label: a ten-character label at column 30 puts it at
    // 41. size() counts bytes, so the label needs one byte per screen column.
    const int at = box_.then_col + static_cast<int>(box_.reference.size()) + 1;
    c.say(13, box_.then_col, box_.reference);
    c.say(13, box_.prefix_col, "Prefijo");
    Amount reference = Amount::parse(s.OREF);
    Fields ref;
    ref.add(13, at, reference, "99999").range(Amount(), Amount::of(99999));
    c.read(ref);
    // Stored before the hook runs, so after_reference sees the number just typed; a zero is kept
    // as five blanks.
    s.OREF = reference_text(reference);
    after_reference();
    // Set again because an override of the hook may leave another colour in force.
    c.set_colour(s.COLOD);
    c.say(13, at, s.OREF);
  } else {
    c.say(13, box_.then_col, "Fecha:");
    c.say(13, box_.then_col + 6, s.OFECHA);
  }
  // Both texts are brought to their fixed widths before the fields are bound to them.
  s.OC4 = padr(s.OC4, 35);
  s.PFJC = padr(s.PFJC, 2);
  Fields f;
  if (referenced) f.add(13, box_.prefix_col + 8, s.PFJC, "!!");
  f.add(15, 25, s.OC4, "@K");
  // The range starts at zero, so the value carries no sign; DECR alone tells debit from credit.
  f.add(17, 25, s.VALOR, s.DIGM).range(Amount(), kMaxValue);
  c.read(f);
  s.VALDC = s.VALOR;
  const int first = debit_first(kind_, s.CODIGO, credit_note()) ? 1 : 2;
  // Zero means no side chosen, and the menu is repeated until one is, so the box can't end without
  // a D or a C.
  int side = 0;
  while (side == 0) side = c.menu({{17, 45, L("Déb")}, {17, 53, L("Cré")}}, first);
  s.DECR = std::string(1, side == 1 ? 'D' : 'C');
  c.set_colour(s.CASEO);
  // Comes last, when the value and the side of the line are already in the shared state.
  withholding_check(checks_);
}

}  // namespace vek::entry
