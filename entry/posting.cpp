// post(): journal lines into the movement and every total they feed.
//
// Invariants (every posting keeps them; entry/check_month.h checks them):
//  1. A line is in the month's movement if and only if its amount is in
//     the month's debit or credit column of every row catalog/reach.h says
//     it reaches (levels, posting row, the cost centre's rows) and in the
//     month's control totals, and its third party's month counter counts
//     it.
//  2. Rows are found by their whole code (exact seeks), never by a
//     neighbour that begins the same way.
//  3. Amounts are the line's rounded once to cents; a value, total or
//     counter that does not fit its field refuses the whole unit.
//  4. Once the group has committed the lines are in the books: whatever
//     fails afterwards is a warning, never a refusal.
//
// States of one call:
//   VALIDATED   every line in the form the books hold it; nothing locked.
//               A malformed line ends here (Refused).
//   LOCKED      every table the unit writes is file-locked, in lock_order();
//               a refusal releases what was taken (LockRefused, BLOQUEO).
//   STAGED      the lines and every total changed in the engine's memory
//               under the group; a field too narrow rolls it all back.
//   COMMITTED, APPLIED    the group's commit (platform/table/journal.h):
//               its journal on the disk (the commit point), then the
//               tables written. Past the commit point the unit is posted;
//               tables that cannot be written then refuse use until their
//               journal is rolled forward (a warning at DONE).
//   DONE        the tables' orders given back, the movement on the last
//               new record, the lines echoed when asked. A failure here is
//               reported as a warning with the lines posted.
//   ERROR       any failure before the commit point: the group is rolled
//               back; the books are as before the call.
#include "entry/posting.h"

#include <algorithm>
#include <optional>

#include "catalog/accounts.h"
#include "catalog/codes.h"
#include "catalog/reach.h"
#include "entry/books_internal.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::entry {

namespace {

using table::Table;

constexpr const char* kCreditColour = "R/BG";  // as the entry browse shows credits

// ---- VALIDATED: a line as the books will hold it --------------------------------

struct Line {
  JournalLine record;   // as stored, but for HOREGI
  std::string third;    // positions 11-20
  bool debit = true;
  Amount value;         // rounded to cents
  std::string centre;   // two characters; "  " none
  int64_t counter = 0;  // the voucher's last number, for types that keep one
};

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

std::optional<int64_t> whole_number(const std::string& text) {
  const std::string t = trim(text);
  if (t.empty() || t.size() > 18 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoll(t);
}

std::optional<Line> validate(const JournalLine& given, const PostingOptions& opt, std::string& why) {
  Line l;
  JournalLine& r = l.record;
  r = given;
  r.code = catalog::to_posting_form(given.code);
  if (r.code.empty()) {
    why = L("Código de cuenta inválido: ") + rtrim(given.code);
    return std::nullopt;
  }
  if (!catalog::valid_period(given.period)) {
    why = L("Período inválido: ") + given.period;
    return std::nullopt;
  }
  r.type = padr(given.type, 2);
  l.third = catalog::third_party_of(r.code);
  if (given.debit.negative() || given.credit.negative()) {
    why = L("Valor negativo en la línea ") + rtrim(r.code);
    return std::nullopt;
  }
  if (!given.debit.is_zero() && !given.credit.is_zero()) {
    why = L("La línea ") + rtrim(r.code) + L(" tiene débito y crédito");
    return std::nullopt;
  }
  l.debit = given.credit.is_zero();
  r.debit = given.debit.round(2);
  r.credit = given.credit.round(2);
  l.value = l.debit ? r.debit : r.credit;
  l.centre = padr(given.centre, 2).substr(0, 2);
  if (l.centre == "  ") r.centre = "";
  if (!catalog::keeps_withholding(r.code)) {
    r.base = Amount();
    r.rate = "";
  }
  if (opt.numbers && !counter_field(r.type).empty()) {
    const std::optional<int64_t> n = opt.voucher_number ? opt.voucher_number : whole_number(r.number);
    if (!n) {
      why = L("Número de comprobante inválido: ") + trim(r.number);
      return std::nullopt;
    }
    l.counter = *n;
  }
  return l;
}

// ---- LOCKED ----------------------------------------------------------------------

std::vector<std::string> tables_of(const std::vector<Line>& lines, const PostingOptions& opt) {
  bool registry = false, counter = false, centres = false;
  for (const Line& l : lines) {
    registry |= opt.numbers && !registry_field(l.record.type).empty();
    counter |= opt.numbers && !counter_field(l.record.type).empty();
    centres |= l.centre != "  ";
  }
  std::vector<std::string> a{"HMOV", "HTER"};
  if (registry) a.push_back("HNUM");
  if (counter) a.push_back("HCOU");
  a.push_back("HVRF");
  a.push_back("HMAE");
  if (centres) a.push_back("HCTO");
  return a;
}

// ---- STAGED: each step changes its table in memory -------------------------------

// area() and seek_code() (entry/books_internal.h) leave the tables on
// their code order; the caller's order comes back when the posting ends.

uint32_t append_movement(const Line& l, const PostingOptions& opt) {
  Table& m = area("HMOV");
  append_row(m);
  JournalLine r = l.record;
  r.record = m.recno();
  r.write(m);
  if (!opt.voucher.empty()) m.put("HOCOMPR", opt.voucher);
  return m.recno();
}

// The third party's name, for the posting rows the line creates.
std::string third_party_name(const Line& l) {
  Table& t = area("HTER");
  if (!seek_code(t, l.third)) return std::string(35, ' ');
  return padr(t.c("HTNOMBRE"), 35);
}

void register_document(const Line& l) {
  const std::string field = registry_field(l.record.type);
  if (field.empty()) return;
  const std::string number = padr(l.record.number, 5) + padr(l.record.prefix, 2);
  Table& n = area("HNUM");
  n.set_order(0);  // searched row by row: no routine keeps its index
  if (n.locate([&](const Table& r) { return r.c(field) == number; })) return;
  append_row(n);
  n.put(field, number);
  n.put("HNMES", l.record.period);
}

void set_counter(const Line& l) {
  const std::string field = counter_field(l.record.type);
  if (field.empty()) return;
  Table& c = area("HCOU");
  c.set_order(0);
  c.go_top();
  c.put(field, Amount::of(l.counter));
}

std::string stage(const Line& l, const PostingOptions& opt, uint32_t& recno) {
  recno = append_movement(l, opt);
  const std::string third_name = third_party_name(l);
  if (opt.numbers) {
    register_document(l);
    set_counter(l);
  }
  add_control_total(l.record.period, l.debit, l.value);
  add_to_reached_rows({l.record.code, l.centre, third_name, opt.auxiliary_centre}, l.record.period,
                      l.debit ? l.value : Amount(), l.debit ? Amount() : l.value);
  return third_name;
}

// ---- DONE: what the operator sees -------------------------------------------------

void echo(const Line& l, uint32_t recno) {
  const State& s = st();
  Console& c = con();
  const std::string& code = l.record.code;
  c.set_colour(s.COLOR);
  c.say(21, 1, code[6] == '*' ? code.substr(0, 6) + "  " : code.substr(0, 8));
  c.say(21, 10, l.third);
  c.say(21, 21, l.record.number);
  c.say(21, 27, padr(l.record.detail, 29).substr(0, 29));
  if (!l.debit) c.set_colour(kCreditColour);
  c.say(21, 57, l.value, s.DIGM);
  c.set_colour(s.COLOR);
  c.say(21, 75, int64_t(recno), "9999");
  c.scroll(12, 1, 22, 78, 1);
  c.set_colour(s.CASEO.empty() ? s.COLOA : s.CASEO);
}

}  // namespace

void posting_notice(const std::string& message) {
  const State& s = st();
  Console& c = con();
  ScreenArea under = c.save(12, 15, 20, 61);
  c.set_colour(s.COLOD);
  c.clear(12, 15, 20, 61);
  c.frame(12, 15, 20, 61, Frame::Double);
  c.set_colour(s.COLOA);
  c.say(14, 32, L("¡ A V I S O !"));
  c.set_colour(s.COLOD);
  // The whole message, the cause last: up to five rows below the title.
  std::vector<std::string> rows = wrap(message, 43);
  rows.resize(std::min<size_t>(rows.size(), 5));
  const int top = rows.size() > 4 ? 15 : 16;
  for (size_t i = 0; i < rows.size(); ++i) c.say(top + int(i), 17, rows[i]);
  MUSI();
  c.restore(under);
}

namespace {

void lock_refused() {
  ScreenArea under = con().save(10, 10, 14, 70);
  BLOQUEO();
  con().restore(under);
}

// Context for a refusal: which line, where.
std::string line_context(const Line& l) {
  const JournalLine& r = l.record;
  return L("Línea no grabada (") + rtrim(r.code.substr(0, catalog::kAccountPart)) + " " + trim(l.third) +
         ", cpte " + r.type + "-" + trim(r.number) + L(", período ") + r.period + "): ";
}

// The orders the caller had on the tables a posting seeks in.
std::vector<Table*> seeking_tables() {
  std::vector<Table*> out;
  for (const char* a : {"HTER", "HVRF", "HMAE", "HCTO", "HNUM", "HCOU"}) out.push_back(db().find(a));
  return out;
}

PostOutcome refuse(PostStatus status, const std::string& message, const PostingOptions& opt) {
  if (opt.message) posting_notice(message);
  return {status, message, {}};
}

// DONE for a unit already in the books: a failure is told as a warning.
void finish(const std::vector<Line>& lines, PostOutcome& out, const PostingOptions& opt) {
  try {
    db().select("HMOV");
    db().current().go_to(out.lines.back().record);
    if (opt.echo) {
      if (opt.value_box) con().restore(*opt.value_box);
      for (size_t i = 0; i < lines.size(); ++i) echo(lines[i], out.lines[i].record);
    }
  } catch (const std::exception& e) {
    out.message = L("Aviso: la línea quedó grabada, pero luego falló: ") + cause_text(e);
    if (opt.message) posting_notice(out.message);
  }
}

}  // namespace

PostOutcome post(const JournalLine& line, const PostingOptions& opt) {
  return post(std::vector<JournalLine>{line}, opt);
}

PostOutcome post(const std::vector<JournalLine>& given, const PostingOptions& opt) {
  if (given.empty()) return {};
  std::vector<Line> lines;  // VALIDATED
  for (const JournalLine& g : given) {
    std::string why;
    std::optional<Line> l = validate(g, opt, why);
    if (!l) return refuse(PostStatus::Refused, why, opt);
    lines.push_back(std::move(*l));
  }

  // LOCKED, or nothing held; a caller's group holds the tables already.
  PostingGroup own(opt.group ? std::vector<std::string>{} : tables_of(lines, opt));
  if (!opt.group && !own.lock()) {
    if (opt.message) lock_refused();
    return {PostStatus::LockRefused, st().BLOQ, {}};
  }
  auto rollback = [&] { opt.group ? opt.group->rollback() : own.rollback(); };
  PostOutcome out;
  {
    KeptOrders orders(seeking_tables());
    const Line* current = nullptr;
    try {  // STAGED
      for (const Line& l : lines) {
        current = &l;
        PostedLine posted{0, l.record.code, ""};
        posted.third_name = stage(l, opt, posted.record);
        out.lines.push_back(std::move(posted));
      }
    } catch (const AmountOverflow& e) {
      rollback();
      return refuse(PostStatus::Refused,
                    line_context(*current) + L("un valor no cabe en su campo (") + cause_text(e) + ")", opt);
    } catch (const std::exception& e) {
      rollback();
      return refuse(PostStatus::Failed, line_context(*current) + cause_text(e), opt);
    }
    try {
      if (!opt.group) own.commit();  // COMMITTED, APPLIED: posted from here on
    } catch (const std::exception& e) {
      return refuse(PostStatus::Failed, line_context(lines.front()) + cause_text(e), opt);
    }
  }
  finish(lines, out, opt);  // DONE
  return out;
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
