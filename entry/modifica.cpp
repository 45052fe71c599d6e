// MODIFICA, F3 of the capture browse: one correction of the current line.
// F2 moves it to another account, third party or centre (MODICODIGO); F3
// edits its document data, date, voucher type and withholding; F4 and F5
// change its debit or its credit. The screens here ask; the changes are
// made by the services of entry/correction.h.
#include <string>
#include <vector>

#include "catalog/accounts.h"
#include "catalog/codes.h"
#include "entry/account_panel.h"
#include "entry/correction.h"
#include "entry/modifica.h"
#include "entry/frame.h"
#include "entry/screen_bits.h"
#include "entry/third_party_lookup.h"
#include "entry/voucher_date.h"
#include "entry/voucher_entry.h"
#include "entry/withholding.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

using table::Table;

Table& mov() { return db().at("HMOV"); }
Table& area(const char* alias) { return db().at(alias); }

// Fourteen positions hold eleven digits, the point and two decimals.
const Amount kMaxAmount = Amount::parse("99999999999.99");  // HODEBIT, HOCREDI: N 14.2
const PostingOptions kTold{.message = true};  // a refusal is shown to the operator

void key_bar() {
  show_key_bar("Modificar:", {{10, "F2", L("=Código")},
                              {20, "F3", "=Detalle"},
                              {31, "F4", L("=Débito")},
                              {41, "F5", L("=Crédito")},
                              {52, "F10", L("=Menú")}});
}

// A line brought in from another system keeps its data and amounts.
bool refuses_imported(const std::string& last_word) {
  // True means that the operator has seen the notice and the caller must stop before asking for
  // anything.
  if (mov().c("HOSEGCTO") != "S") return false;
  const State& s = st();
  Console& c = con();
  ScreenArea under = c.save(5, 21, 10, 58);
  dialog_box(5, 21, 10, 58);
  c.set_colour(s.COLOD);
  say_lines(6, 22, {"           !ADVERTENCIA!           ", L("No puede modificar ningún dato  del"),
                    "Comprobante de Diario porque es una", padr(last_word, 35)});
  MUSI();
  c.restore(under);
  c.set_colour(s.CASEO);
  return true;
}

// "es un Crédito de:" on F4 (and the debit's notice on F5).
void other_side_notice(bool credit, const Amount& amount) {
  const State& s = st();
  Console& c = con();
  attention(10, 25, 17, 55, 11, [&] {
    c.say(13, 28, "El registro elegido");
    c.say(14, 28, credit ? L("es un Crédito de:  ") : L("es un Débito de:   "));
    c.say(15, 28, "$");
    c.say(15, 30, amount, s.DIGM);
  });
  c.set_colour(s.CASEO);
}

// "Mar 15/2026": the day stands at the fifth column, where F3 asks it.
std::string shown_date(const Date& d) {
  // Eleven blanks, the width of a shown date, so that the column is filled either way.
  if (d.empty()) return std::string(11, ' ');
  return month_name(d.month()).substr(0, 3) + " " + strzero(d.day(), 2) + "/" + strzero(d.year(), 4);
}

// ---- F4, F5 --------------------------------------------------------------------------

void correct_side(Side side) {
  State& s = st();
  Console& c = con();
  Table& m = mov();
  const bool debit = side == Side::Debit;
  const Amount other = m.n(debit ? "HOCREDI" : "HODEBIT");
  // A line carries one side only, so an amount on the opposite side ends the correction before the
  // record is even shown.
  if (!other.is_zero()) {
    other_side_notice(debit, other);
    return;
  }
  // DATO has to run before the value is read: it loads DEBI and CRED from the record, and the edit
  // starts from them.
  DATO();
  if (refuses_imported("Interfase.")) return;
  Amount value = debit ? s.DEBI : s.CRED;
  Fields f;
  // Rows 19 and 20 are where DATO shows the debit and the credit, so the field opens over the old
  // amount.
  f.add(debit ? 19 : 20, 22, value, s.DIGM).range(Amount(), kMaxAmount);
  c.read(f);
  correct_amount(m.recno(), side, value, kTold);
}

// ---- F3 ------------------------------------------------------------------------------

std::string number_text(const Amount& n) { return n.is_zero() ? std::string(5, ' ') : str_int(n.whole(), 5); }

// The document number and prefix (and a disbursement's cheque). A changed
// number of a registered kind must be in the registry; otherwise the old
// one stays.
void ask_document(LineData& d, const std::string& type) {
  const State& s = st();
  Console& c = con();
  // The number is edited as an amount and goes back through number_text: 125 becomes "  125", and
  // zero becomes five blanks.
  Amount number = Amount::parse(d.number);
  std::string prefix = padr(d.prefix, 2);
  std::string cheque = padr(d.document, 4);
  Fields f;
  if (type == "04") f.add(14, 24, cheque, "!!!!");
  f.add(14, 29, number, "99999").range(Amount(), Amount::of(99999));
  f.add(14, 35, prefix, "!!");
  c.read(f);
  // The cheque is taken over before the number is checked, so it stays changed even when the new
  // number is refused below.
  if (type == "04") d.document = cheque;
  const std::string wanted = number_text(number);
  if (!number_allowed(type, d.number, d.prefix, wanted, prefix)) {
    const NumberRegistry r = number_registry(type);
    c.set_colour(s.COLOD);
    c.say(14, 39, std::string(r.noun) + wanted + prefix + r.missing);
    MUSI();
    c.set_colour(s.CASEO);
    return;
  }
  d.number = wanted;
  d.prefix = prefix;
}

void ask_reference(LineData& d) {
  // Unlike the document's own number, the reference is not looked up in a registry here; what is
  // typed is taken.
  Amount reference = Amount::parse(d.reference);
  std::string prefix = padr(d.ref_prefix, 2);
  Fields f;
  f.add(16, 22, reference, "99999").range(Amount(), Amount::of(99999));
  f.add(16, 28, prefix, "!!");
  con().read(f);
  d.reference = number_text(reference);
  d.ref_prefix = prefix;
}

void ask_day(LineData& d) {
  const State& s = st();
  // A line without a date starts the question at day 1.
  Amount day = Amount::of(d.date.empty() ? 1 : d.date.day());
  Fields f;
  f.add(17, 26, day, "99").valid([&] { return valid_day(s.MES, s.ANO, static_cast<int>(day.whole())); });
  // The day is tested again after the read, because the date below is built from it and must exist
  // in the period.
  do con().read(f);
  while (!valid_day(s.MES, s.ANO, static_cast<int>(day.whole())));
  // Only the day is the operator's. Year and month come from OFECHA, which DATO has set to the
  // working period, so a line dated in another month moves into this one.
  d.date = Date::ymd(s.OFECHA.year(), s.OFECHA.month(), static_cast<int>(day.whole()));
}

// The class letter and document text that follow a voucher type.
void follow_type(LineData& d, const std::string& type, const std::string& code, const Amount& debit) {
  static const std::pair<const char*, std::pair<const char*, const char*>> fixed[] = {
      {"01", {"F", "FRA."}}, {"02", {"I", "R.C."}}, {"03", {"C", "CONS"}}, {"06", {"X", "CxP."}}};
  for (const auto& [t, letters] : fixed) {
    if (type != t) continue;
    d.class_letter = letters.first;
    d.document = letters.second;
    return;
  }
  if (type == "04") {
    d.class_letter = "E";  // the cheque number stays
  } else if (type == "05") {
    // Type "05" looks at the account and the side. On a bank account a debit of 50,000 gives "R"
    // and a zero debit gives "D"; any other account gives "N".
    const bool bank = catalog::is_bank(code);
    d.class_letter = !bank ? "N" : debit.sign() > 0 ? "R" : "D";
    d.document = "BCOS";
  } else if (type != "09") {
    // The remaining types take "N" but keep their document text, while "09" keeps both letter and
    // text.
    d.class_letter = "N";
  }
}

// The voucher type; false when it is not among the period's types (shown).
bool ask_voucher_type(LineData& d, const std::string& code, const Amount& debit) {
  const State& s = st();
  Console& c = con();
  std::string type = d.voucher.substr(0, 2);
  Fields f;
  f.add(17, 57, type, "99");
  c.read(f);
  Table& types = area("HCPD");
  // An unknown type returns before the voucher, the class letter or the document text has changed.
  if (!types.seek_exact(type)) {
    c.set_colour(s.COLOD);
    c.say(18, 30, "Comprobante de Diario " + type + " no EXISTE");
    MUSI();
    c.set_colour(s.CASEO);
    return false;
  }
  // Only the first two characters are replaced, so the line stays in its period: "0103" with type
  // "02" becomes "0203".
  d.voucher = type + d.voucher.substr(2, 2);
  follow_type(d, type, code, debit);
  return true;
}

// The withholding base and rate again: the rate typed, the base computed
// from the line's amount and that rate. The amount is taken as it stands
// (never negative), so a debit line keeps a base of the same sign as at
// entry.
void recheck_withholding(LineData& d, const std::string& code, const Amount& value) {
  const State& s = st();
  Console& c = con();
  const Check which = catalog::withholding_check(CheckScreen::Corrections, code);
  // For an account without a withholding check the base and rate in the line data stay unset.
  if (which == Check::None) return;
  const RateBase per = which == Check::Percent ? RateBase::Percent : RateBase::PerMille;
  const Amount divisor = Amount::of(per == RateBase::Percent ? 100 : 1000);
  const Table& m = mov();
  // The base follows from the value and the rate, so only the rate is
  // asked; the stored base is shown until the new one replaces it.
  Amount base = m.n("HORTE").abs();
  const std::string stored_rate = trim(m.c("HORTEP"));
  // A stored rate holding an asterisk is not a number, so the question starts from zero.
  Amount rate = stored_rate.find('*') == std::string::npos ? Amount::parse(stored_rate) : Amount();
  c.say(18, 27, base, s.DIGM);
  for (;;) {
    Fields f;
    f.add(18, 58, rate, "999.99").range(Amount(), Amount::parse("999.99"));
    c.read(f);
    // A value of 35,000 at 3.50 percent gives 35,000 x 100 / 3.5 = 1,000,000; per mille it gives
    // 10,000,000. A zero rate sets a zero base, which avoids dividing by zero.
    base = rate.is_zero() ? Amount() : (value * divisor).div(rate, 0);
    c.say(18, 27, base, s.DIGM);
    const std::optional<std::string> text = rate_text(rate);
    // The base and the rate reach the line data together, and only when the pair is accepted and
    // the rate has a text form. Until then the loop asks for the rate again.
    if (withholding_accepted(value, base, rate, per) && text) {
      d.base = base;
      d.rate = *text;
      return;
    }
    c.set_colour(s.COLOD);
    if (!text) {
      // As at entry: a rate of 100 or more has no stored text.
      c.say(20, 55, "Tasa no admitida");
      c.say(21, 55, L("máximo 99.99    "));
    } else {
      c.say(20, 55, "Error diferencia");
      c.say(21, 55, "$ " + transform(withholding_difference(value, base, rate, per), "999,999,999.99"));
    }
    MUSI();
    c.set_colour(s.CASEO);
  }
}

LineData data_of(const Table& m) {
  // The values follow the member order of LineData. The two unset ones are the withholding base
  // and rate, which recheck_withholding fills in.
  return {m.c("HOC1"), m.c("HOC2"),  m.c("HOC3"),    m.c("HOC31"), m.c("HOC32"), m.c("HOC33"),
          m.c("HOC4"), m.d("HOFECHA"), m.c("HOCOMPR"), std::nullopt, std::nullopt};
}

// Every answer is gathered in one LineData and handed to correct_data at the end, so the questions
// themselves leave the movement record alone.
void correct_details() {
  Console& c = con();
  Table& m = mov();
  const std::string code = m.c("HOCODIGO");
  if (trim(code).empty()) return;
  DATO();
  if (refuses_imported("interfase.")) return;
  const uint32_t line = m.recno();
  const Amount debit = m.n("HODEBIT");
  const Amount value = line_value(m);
  LineData d = data_of(m);
  // This is the type before the correction. It decides whether the cheque and the reference are
  // asked, even if the operator changes the type further on.
  const std::string type = d.voucher.substr(0, 2);
  ask_document(d, type);
  Fields detail;
  detail.add(15, 22, d.detail, "@S35");
  c.read(detail);
  const bool referenced = type != "01" && type != "06";
  if (referenced) ask_reference(d);
  ask_day(d);
  // A refused type skips the withholding question only. The other answers are still passed on,
  // with the old voucher type.
  if (ask_voucher_type(d, code, debit)) recheck_withholding(d, code, value);
  correct_data(line, d, value, kTold);
}

// ---- F2 ------------------------------------------------------------------------------

// The new code on row 24 as the line entry asks it; false when the
// operator typed "F" (the balance check has run).
enum class Asked { Code, Again, Finish };
Asked ask_new_code() {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOA);
  c.clear(24, 0, 24, 69);
  c.say(24, 2, L("Código"));
  // Padding to six guarantees a first character for the "F" test below and offers the previous
  // code for editing.
  s.CODI6 = padr(s.CODI6, 6);
  Fields code;
  code.add(24, 9, s.CODI6, kCodePicture);
  c.read(code);
  // Tested before the length, since a lone "F" would otherwise count as an incomplete code and be
  // asked again.
  if (s.CODI6[0] == 'F') return Asked::Finish;
  if (non_blank(s.CODI6) < 6) return Asked::Again;
  ask_auxiliary(24);
  ask_third_party(24, CONSTERC);
  c.say(24, 26, s.TERC1);
  if (s.CTOS == "S") {
    if (!ask_centre(24)) return Asked::Again;
  } else {
    // Blanks replace the centre of the old line, which DATO left in COSTOS.
    s.COSTOS = "  ";
  }
  return Asked::Code;
}

bool go_on() {
  const State& s = st();
  Console& c = con();
  ScreenArea under = c.save(18, 44, 20, 63);
  dialog_box(18, 44, 20, 63);
  c.set_colour(s.COLOD);
  c.say(19, 46, "Continuar ");
  // "Si" is the second choice; any other result counts as no.
  const bool yes = choose({{19, 56, "No"}, {19, 59, "Si"}}) == 2;
  c.restore(under);
  c.set_colour(s.CASEO);
  return yes;
}

std::string third_party_name(const std::string& number) {
  Table& third = area("HTER");
  // HTER is left in order 1 afterwards. The result is 35 characters wide or more even when the
  // number is not found, in which case it is all blanks.
  if (third.order() != 1) third.set_order(1);
  return third.seek_exact(number) ? padr(third.c("HTNOMBRE"), 35) : std::string(35, ' ');
}

}  // namespace
}  // namespace vek::entry

namespace vek {

// Besides drawing the line, this loads the variables that the corrections start from: DEBI and
// CRED for correct_side, OFECHA for ask_day, CODICTA for MODICODIGO and CTASCONTROL. It must
// therefore run before them, with HMOV on the line to correct.
void DATO() {
  State& s = st();
  Console& c = con();
  table::Table& m = entry::mov();
  table::Table& master = entry::area("HMAE");
  table::Table& third = entry::area("HTER");
  entry::dialog_box(10, 9, 23, 71);
  c.set_colour(s.COLOD);
  entry::say_lines(11, 10, {L("Código....."), "Tercero....", "Costo......", "Documento..", "Detalle....",
                            "Referencia.", "Fecha......", "Retefuente.", L("Débito....."), L("Crédito....")});
  c.say(17, 35, "Comprobante de Diario");
  c.say(18, 22, "Base");
  c.say(18, 46, "% Porcentaje");
  c.say(22, 55, L("Registro Nº."));

  const std::string code = m.c("HOCODIGO");
  // An asterisk in the ninth position means eight account digits, otherwise there are six. The
  // size test keeps a short code from being read past its end.
  const bool auxiliary = code.size() > 8 && code[8] == '*';
  const std::string digits = code.substr(0, auxiliary ? 8 : 6);
  const std::string third_party = catalog::third_party_of(code);
  s.DEBI = m.n("HODEBIT");
  s.CRED = m.n("HOCREDI");
  s.COSTOS = catalog::centre_of_movement(m.c("HOCTO"));
  s.CODICTA = digits + "*";
  // Both forms fill ten characters before the third party: eight digits and "*-", or six digits,
  // "*-" and two blanks. It thus starts at the eleventh position, as in the movement's code.
  s.CODITER = auxiliary ? digits + "*-" + third_party : digits + "*-  " + third_party;
  const Date on = m.d("HOFECHA");
  const int year = s.VEKA.size() == 4 ? std::stoi(s.VEKA) : on.year();
  const int month = std::stoi(s.MES);
  // The day is cut to the length of the month, so that the date exists: a 31 in February 2026
  // becomes 28. An empty date gives day 1.
  const int day = on.empty() ? 1 : std::min(on.day(), Date::days_in_month(year, month));
  s.OFECHA = Date::ymd(year, month, day);

  c.say(11, 22, digits);
  if (master.order() != 1) master.set_order(1);
  c.say(11, 34, master.seek_exact(s.CODICTA) ? master.c("HMCUENTA").substr(0, 37)
                                             : L("Inconsistencia en el Catálogo"));
  c.say(12, 22, third_party);
  if (third.order() != 1) third.set_order(1);
  // Two separate checks: the account with this third party must be in HMAE before the name is
  // looked up in HTER. Each failure has its own text, and neither stops the display.
  if (!master.seek_exact(s.CODITER))
    c.say(12, 34, L("Inconsistencia Catálogo Cuentas"));
  else
    c.say(12, 34, third.seek_exact(third_party) ? third.c("HTNOMBRE").substr(0, 37)
                                                : L("Inconsistencia Catálogo Terceros"));
  c.say(13, 22, m.c("HOCTO"));
  c.say(14, 22, m.c("HOC1"));
  c.say(14, 24, m.c("HOC2"));
  c.say(14, 29, m.c("HOC3"));
  c.say(14, 35, m.c("HOC31"));
  c.say(15, 22, m.c("HOC4"));
  c.say(16, 22, m.c("HOC32"));
  c.say(16, 28, m.c("HOC33"));
  c.say(17, 22, entry::shown_date(on));
  c.say(17, 57, m.c("HOCOMPR").substr(0, 2));
  if (catalog::shows_withholding(code)) {
    c.say(18, 27, m.n("HORTE"), s.DIGM);
    c.say(18, 58, m.c("HORTEP"));
  }
  c.say(19, 22, s.DEBI, s.DIGM);
  c.say(20, 22, s.CRED, s.DIGM);
  c.say(22, 66, int64_t(m.recno()), "99999");
  c.set_colour(s.CASEO);
  // Leaves the movement table selected, as MODICODIGO and MODIFICA also do when they end.
  db().select("HMOV");
}

void CTASCONTROL() {
  State& s = st();
  table::Table& master = entry::area("HMAE");
  const std::string& old = s.CODICTA;
  // The centre mark comes from the four-digit row and the auxiliary mark from the six-digit row:
  // for "130505*" these are "1305*" and "130505*". A missing row gives a blank, which reads as no.
  s.CTOS = master.seek_exact(old.substr(0, 4) + "*") ? master.c("HMC") : " ";
  s.NISBAUXI = master.seek_exact(old.substr(0, 6) + "*") ? master.c("HMN") : " ";
  if (s.NISBAUXI == "S") con().say(24, 60, old);
}

void MODICODIGO() {
  State& s = st();
  Console& c = con();
  // The record number is kept from the start, so the correction goes to this line whatever the
  // lookups in between do.
  const uint32_t line = entry::mov().recno();
  DATO();
  // Drops the closing asterisk and splits the rest, so that the old code is offered as the new
  // one's starting point: "13050501*" gives "130505" and auxiliary "01".
  const std::string old_digits = rtrim(s.CODICTA.substr(0, s.CODICTA.size() - 1));
  s.CODI6 = old_digits.substr(0, 6);
  s.CODAUX = old_digits.size() > 6 ? old_digits.substr(6, 2) : "  ";
  s.TERC = trim(catalog::third_party_of(entry::mov().c("HOCODIGO")));
  for (;;) {
    c.set_colour(s.COLOA);
    c.clear(24, 0, 24, kCols - 1);
    c.say(24, 70, "Finalizar");
    c.set_colour(s.COLOB);
    c.say(24, 70, "F");
    c.set_colour(s.CASEO);
    const entry::Asked asked = entry::ask_new_code();
    if (asked == entry::Asked::Finish) {
      CUADRE();
      break;
    }
    if (asked == entry::Asked::Again) continue;
    MOSTRAR();
    // Without "S" in SEGUIR, or without the operator's yes, the panel is cleared and the code is
    // asked again; nothing has been changed yet.
    if (s.SEGUIR != "S" || !entry::go_on()) {
      entry::clear_account_panel();
      continue;
    }
    entry::clear_account_panel();
    const std::string name = entry::third_party_name(s.TERC1);
    // Built before CTASCONTROL, which overwrites CTOS. Built afterwards, the choice between COSTOS
    // and blanks could follow the wrong account.
    const entry::NewAccount to{s.CODIGO, s.CTOS == "S" ? s.COSTOS : "  ", name};
    CTASCONTROL();
    // The outcome is not examined: kTold has a refusal shown to the operator, and the loop ends
    // either way.
    entry::correct_code(line, to, entry::kTold);
    break;
  }
  db().select("HMOV");
}

void MODIFICA() {
  Console& c = con();
  table::Table* m = db().find("HMOV");
  // There is nothing to correct when the table is not open, stands at its end or is on a deleted
  // line.
  if (!m || m->eof() || m->deleted()) return;
  ScreenArea whole = c.save_all();
  entry::key_bar();
  int k = 0;
  // Keys that are not on the bar are ignored; F10 ends the wait and falls through the switch
  // without a correction.
  do k = c.wait_key();
  while (k != key::F2 && k != key::F3 && k != key::F4 && k != key::F5 && k != key::F10);
  c.restore(whole);
  // The first copy has just removed the key bar. This second one lets the dialogs of the chosen
  // correction be wiped in a single step at the end.
  whole = c.save_all();
  switch (k) {
    case key::F2: MODICODIGO(); break;
    case key::F3: entry::correct_details(); break;
    case key::F4: entry::correct_side(entry::Side::Debit); break;
    case key::F5: entry::correct_side(entry::Side::Credit); break;
    default: break;
  }
  c.restore(whole);
  c.set_colour(st().CASEO);
  db().select("HMOV");
}

namespace {
// The frame's F3 finds the routine by this text, so changing the name here would cut the key off
// from it.
const RoutineRegistrar reg_modifica("MODIFICA", MODIFICA);
}  // namespace

}  // namespace vek
