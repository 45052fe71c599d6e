// GRABMVTO: one journal line into the movement and every total it feeds.
//
// Invariants (every posting keeps them; entry/recompute.h checks them):
//  1. A line is in the month's movement if and only if its amount is in
//     the month's debit or credit column of each level row of its account
//     that exists (1*, 11*, 1105*, 110505*, and for an auxiliary its
//     8-digit row) and of its posting row, in the month's control totals,
//     and, when it carries a cost centre, in the centre's own row (when it
//     exists) and the centre's rows of each of those levels (the auxiliary
//     level only when the sub-account has auxiliaries) and of the posting
//     row; and the third party's month counter counts it.
//  2. Rows are found by their whole code (exact seeks): a missing "110505*"
//     or "07*" is skipped, never replaced by a neighbour that begins the
//     same way ("110505*-...", "075*").
//  3. A debit is DECR "D" in any case, everything else a credit, read in
//     one place (is_debit).
//  4. Amounts are the line's value rounded once to cents; a value, total or
//     counter that does not fit its field refuses the whole line.
//
// States of one call:
//   VALIDATED   the line's code is in posting form and the value rounded;
//               nothing locked. A malformed line ends here (Refused).
//   LOCKED      every table the line writes is file-locked, in lock_order();
//               a refusal releases what was taken (LockRefused, BLOQUEO).
//   STAGED      the line and every total changed in the engine's memory
//               under the group; a field too narrow rolls it all back.
//   JOURNALLED, APPLIED   the group's commit (platform/table/journal.h):
//               before-images fsynced, then the tables written and synced.
//   DONE        locks released, the line echoed, DEBITOS/CREDITO counted.
//   ERROR       any failure before DONE: the group is rolled back; the
//               books are as before the call.
#include "entry/grabmvto.h"

#include <algorithm>
#include <optional>

#include "catalog/codes.h"
#include "entry/books_internal.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::entry {

namespace {

using table::Table;

constexpr const char* kCreditColour = "R/BG";  // as the entry browse shows credits
// Accounts whose lines keep the withholding base and rate.
constexpr const char* kWithholdingPrefixes[] = {"2365", "2367", "2368", "2436", "2437", "2445", "2447", "2448"};

bool is_debit(std::string_view decr) { return upper(decr) == "D"; }

// ---- VALIDATED: the line as the books will hold it ----------------------------

struct Line {
  std::string code;     // posting form, 20 characters
  std::string digits;   // the account's 6 or 8 digits
  std::string third;    // positions 11-20
  std::string mes, type;
  bool debit = true;
  Amount value;         // rounded to cents
  bool centres = false;
  std::string centre;   // two characters
};

// The posting form of an account code: 6 digits, "*-", two blanks and the
// third party when positions 7-8 are blank or "*-", else 8 digits, "*-"
// and the third party. Empty when the account part is not 6 or 8 digits.
std::string posting_form(const std::string& codigo, std::string& digits) {
  std::string code = padr(codigo, catalog::kCodeWidth);
  std::string p78 = code.substr(6, 2);
  digits = code.substr(0, (p78 == "  " || p78 == "*-") ? 6 : 8);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
  return padr(digits + "*-", catalog::kAccountPart) + code.substr(catalog::kAccountPart);
}

std::optional<Line> validate(std::string& why) {
  const State& s = st();
  Line l;
  l.code = posting_form(s.CODIGO, l.digits);
  if (l.code.empty()) {
    why = L("Código de cuenta inválido: ") + rtrim(s.CODIGO);
    return std::nullopt;
  }
  if (!catalog::valid_period(s.MES)) {
    why = L("Período inválido: ") + s.MES;
    return std::nullopt;
  }
  l.third = l.code.substr(catalog::kAccountPart);
  l.mes = s.MES;
  l.type = padr(s.NCO, 2);
  l.debit = is_debit(s.DECR);
  l.value = s.VALOR.round(2);
  l.centres = s.CTOS == "S";
  l.centre = padr(s.COSTOS, 2);
  if (l.centres && l.centre == "  ") {
    why = L("Cuenta con centro de costo: falta el centro");
    return std::nullopt;
  }
  return l;
}

// ---- LOCKED ----------------------------------------------------------------------

// The counter field of a voucher type; "" for type 07 (and types below 01).
std::string counter_field(const std::string& type) {
  static const std::pair<const char*, const char*> fixed[] = {
      {"01", "HUFACTU"}, {"02", "HURECIB"}, {"03", "HUCONSI"},
      {"04", "HUEGRES"}, {"05", "HUNOBCO"}, {"06", "HUPAGAR"}};
  for (auto& [t, f] : fixed)
    if (type == t) return f;
  return compare_bytes(type, "07") > 0 ? "HUVARIO" : "";
}

// The registry field of a voucher type; "" when the type keeps none.
std::string registry_field(const std::string& type) {
  if (type == "01") return "HNFACTUR";
  if (type == "02") return "HNRECIBO";
  if (type == "04") return "HNEGRESO";
  return "";
}

std::vector<std::string> tables_of(const Line& l) {
  std::vector<std::string> a{"HMOV", "HTER"};
  if (!registry_field(l.type).empty()) a.push_back("HNUM");
  if (!counter_field(l.type).empty()) a.push_back("HCOU");
  a.push_back("HVRF");
  a.push_back("HMAE");
  if (l.centres) a.push_back("HCTO");
  return a;
}

// ---- STAGED: each step changes its table in memory -------------------------------

// area() and seek_code() (entry/books_internal.h) leave the tables on
// their code order; the caller's order comes back when the posting ends.

void add_to_column(Table& t, const std::string& mes, bool debit, const Amount& v) {
  if (t.eof()) return;
  const std::string col = debit ? catalog::debit_column(mes) : catalog::credit_column(mes);
  t.put(col, t.n(col) + v);
}

// Finds the row of `code` or appends it with its name; then adds the amount.
void add_to_row(Table& t, const char* code_field, const char* name_field, const std::string& code,
                const std::string& name, const Line& l) {
  ensure_row(t, code_field, name_field, code, name);
  add_to_column(t, l.mes, l.debit, l.value);
}

uint32_t append_movement(const Line& l) {
  const State& s = st();
  Table& m = area("HMOV");
  m.append_blank();
  m.put("HOCODIGO", l.code);
  m.put("HOC1", s.OC1);
  m.put("HOC2", s.OC2);
  m.put("HOC3", s.OC3);
  m.put("HOC31", s.PFJ);
  m.put("HOC4", s.OC4);
  m.put("HOFECHA", s.OFECHA);
  m.put("HOCOMPR", catalog::voucher_period(l.type, l.mes));
  m.put("HOREGI", Amount::of(m.recno()));
  m.put("HOC32", s.OREF);
  m.put("HOC33", s.PFJC);
  m.put(l.debit ? "HODEBIT" : "HOCREDI", l.value);
  if (s.DOC3 == 1) m.put("HOFECH2", s.HEFEC);
  for (const char* p : kWithholdingPrefixes) {
    if (l.code.compare(0, 4, p) != 0) continue;
    m.put("HORTE", s.RTE);
    m.put("HORTEP", s.RTEP);
  }
  if (l.centres) m.put("HOCTO", l.centre);
  return m.recno();
}

// The third party's month counter; its name for the posting row.
std::string count_third_party(const Line& l) {
  if (!count_line(l.third, l.mes, +1)) return std::string(35, ' ');
  return padr(area("HTER").c("HTNOMBRE"), 35);
}

void register_document(const Line& l) {
  const std::string field = registry_field(l.type);
  if (field.empty()) return;
  const State& s = st();
  const std::string number = padr(s.OC3, 5) + padr(s.PFJ, 2);
  Table& n = area("HNUM");
  n.set_order(0);  // searched row by row: no routine keeps its index
  if (n.locate([&](const Table& r) { return r.c(field) == number; })) return;
  n.append_blank();
  n.put(field, number);
  n.put("HNMES", l.mes);
}

void set_counter(const Line& l) {
  const std::string field = counter_field(l.type);
  if (field.empty()) return;
  Table& c = area("HCOU");
  c.set_order(0);
  c.go_top();
  c.put(field, Amount::of(st().FRAS));
}

struct Level {
  std::string code;  // "1105*"
  std::string name;
};

// Level rows 1*, 11*, 1105*, 110505* (and the auxiliary's 8 digits + "*")
// that exist, with their names; the posting row, created when missing.
std::vector<Level> add_to_accounts(const Line& l, const std::string& third_name) {
  Table& m = area("HMAE");
  std::vector<Level> found;
  for (int lev = 1; lev <= catalog::kLevels; ++lev) {
    const std::string code = rtrim(l.code.substr(0, catalog::level_digits(lev))) + "*";
    if (!seek_code(m, code)) continue;
    found.push_back({code, m.c("HMCUENTA")});
    add_to_column(m, l.mes, l.debit, l.value);
  }
  add_to_row(m, "HMCODIGO", "HMCUENTA", l.code, third_name, l);
  return found;
}

void add_to_centres(const Line& l, const std::vector<Level>& levels, const std::string& third_name) {
  if (!l.centres) return;
  Table& c = area("HCTO");
  if (seek_code(c, catalog::centre_level_code(l.centre))) add_to_column(c, l.mes, l.debit, l.value);
  const bool auxiliaries = st().NISBAUXI == "S";
  for (const Level& lev : levels) {
    if (lev.code.size() == 9 && !auxiliaries) continue;  // the auxiliary's 8 digits + "*"
    add_to_row(c, "HSCODIGO", "HSCUENTA", l.centre + lev.code, lev.name, l);
  }
  add_to_row(c, "HSCODIGO", "HSCUENTA", l.centre + l.code, third_name, l);
}

// ---- DONE: what the operator sees -------------------------------------------------

void echo(const Line& l, uint32_t recno, const PostingOptions& opt) {
  const State& s = st();
  Console& c = con();
  if (opt.value_box) c.restore(*opt.value_box);
  c.set_colour(s.COLOR);
  c.say(21, 1, l.code[6] == '*' ? l.code.substr(0, 6) + "  " : l.code.substr(0, 8));
  c.say(21, 10, l.third);
  c.say(21, 21, s.OC3);
  c.say(21, 27, padr(s.OC4, 29).substr(0, 29));
  if (!l.debit) c.set_colour(kCreditColour);
  c.say(21, 57, l.value, s.DIGM);
  c.set_colour(s.COLOR);
  c.say(21, 75, int64_t(recno), "9999");
  c.scroll(12, 1, 22, 78, 1);
  c.set_colour(s.CASEO.empty() ? s.COLOA : s.CASEO);
}

void tell(const std::string& message) {
  const State& s = st();
  Console& c = con();
  ScreenArea under = c.save(12, 15, 20, 61);
  c.set_colour(s.COLOD);
  c.clear(12, 15, 20, 61);
  c.frame(12, 15, 20, 61, Frame::Double);
  c.set_colour(s.COLOA);
  c.say(14, 32, L("¡ A V I S O !"));
  c.set_colour(s.COLOD);
  c.say(16, 17, message.substr(0, 43));
  if (message.size() > 43) c.say(17, 17, message.substr(43, 43));
  MUSI();
  c.restore(under);
}

void lock_refused() {
  ScreenArea under = con().save(10, 10, 14, 70);
  BLOQUEO();
  con().restore(under);
}

// Context for a refusal: which line, where.
std::string line_context(const Line& l) {
  const State& s = st();
  return L("Línea no grabada (") + rtrim(l.code.substr(0, catalog::kAccountPart)) + " " + trim(l.third) +
         ", cpte " + l.type + "-" + trim(s.OC3) + L(", período ") + l.mes + "): ";
}

// Restores the orders the caller had on the tables a posting seeks in.
class Orders {
 public:
  Orders() {
    for (const char* a : {"HTER", "HVRF", "HMAE", "HCTO", "HNUM", "HCOU"})
      if (Table* t = db().find(a)) kept_.push_back({t, t->order()});
  }
  ~Orders() {
    for (auto& [t, o] : kept_) {
      try {
        if (t->order() != o) t->set_order(o);
      } catch (...) {
      }
    }
  }

 private:
  std::vector<std::pair<Table*, int>> kept_;
};

PostOutcome refuse(PostStatus status, const std::string& message, const PostingOptions& opt) {
  if (opt.message) tell(message);
  return {status, message};
}

}  // namespace

void GRABADECR() {
  State& s = st();
  add_to_column(db().current(), s.MES, is_debit(s.DECR), s.VALOR);
}

PostOutcome GRABMVTO(const PostingOptions& opt) {
  State& s = st();
  std::string why;
  const std::optional<Line> line = validate(why);  // VALIDATED
  if (!line) return refuse(PostStatus::Refused, why, opt);
  const Line& l = *line;

  PostingGroup group(tables_of(l));
  if (!group.lock()) {  // LOCKED, or nothing held
    if (opt.message) lock_refused();
    return {PostStatus::LockRefused, s.BLOQ};
  }
  uint32_t recno = 0;
  std::string third_name;
  {
    Orders orders;
    try {  // STAGED
      recno = append_movement(l);
      third_name = count_third_party(l);
      register_document(l);
      set_counter(l);
      add_control_total(l.mes, l.debit, l.value);
      add_to_centres(l, add_to_accounts(l, third_name), third_name);
    } catch (const AmountOverflow& e) {
      group.rollback();
      return refuse(PostStatus::Refused, line_context(l) + L("un valor no cabe en su campo (") + e.what() + ")", opt);
    } catch (const std::exception& e) {
      group.rollback();
      return refuse(PostStatus::Failed, line_context(l) + e.what(), opt);
    }
    try {
      group.commit();  // JOURNALLED, APPLIED
    } catch (const std::exception& e) {
      return refuse(PostStatus::Failed, line_context(l) + e.what(), opt);
    }
  }
  // DONE
  s.CODIGO = l.code;
  s.NOMBRE = third_name;
  (l.debit ? s.DEBITOS : s.CREDITO) += l.value;
  db().select("HMOV");
  db().current().go_to(recno);
  if (opt.echo) echo(l, recno, opt);
  return {};
}

// ---- the group -----------------------------------------------------------------------

const std::vector<std::string>& lock_order() {
  static const std::vector<std::string> order{"HMOV", "HTER", "HNUM", "HCOU", "HVRF", "HMAE", "HCTO"};
  return order;
}

PostingGroup::PostingGroup(std::vector<std::string> aliases) {
  const auto& order = lock_order();
  auto rank = [&](const std::string& a) {
    auto it = std::find(order.begin(), order.end(), upper(a));
    return it - order.begin();
  };
  std::stable_sort(aliases.begin(), aliases.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  aliases_ = std::move(aliases);
}

bool PostingGroup::lock() {
  std::vector<table::Table*> tables;
  for (const std::string& a : aliases_)
    if (table::Table* t = db().find(a)) tables.push_back(t);
  return group_.lock(tables);
}

void PostingGroup::commit() { group_.commit(); }
void PostingGroup::rollback() { group_.rollback(); }

}  // namespace vek::entry
