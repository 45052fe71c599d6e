// The corrections of a posted line as services: each finds the line again
// under its locks, checks that the totals it takes the old amount out of
// did receive it, and changes the line and the totals in one group.
//
// States of an amount or code correction:
//   LOCKED     every table it writes is file-locked, in lock_order(); a
//              refusal holds nothing (LockRefused).
//   CHECKED    the line is still there and as the correction expects; every
//              row it takes the old amount out of agrees with the movement
//              (entry/check_month.h). Otherwise Refused, nothing written.
//   STAGED     the totals and the line changed in memory under the group.
//   APPLIED    the group's commit: all reach the files, or none.
//   ERROR      anything failing before APPLIED rolls the group back.
#include "entry/correction.h"

#include <algorithm>
#include <set>
#include <vector>

#include "catalog/codes.h"
#include "catalog/reach.h"
#include "entry/books_internal.h"
#include "entry/frame.h"
#include "entry/check_month.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

using table::Table;

// Why a correction stopped; thrown inside the group, which then rolls back.
struct Refusal {
  PostStatus status;
  std::string message;
};

// ---- the rows a line reaches ----------------------------------------------------

struct Row {
  const char* alias;
  std::string code;
};

// The rows a line of `code` and `centre` reaches (catalog/reach.h) that
// exist now: those its amounts went into when it was posted.
std::vector<Row> reached_rows(const std::string& code, const std::string& centre) {
  std::vector<Row> rows;
  const bool centres = db().find("HCTO") != nullptr;
  const catalog::LineAccount line{code, centres ? centre : "  ", "", std::nullopt};
  for (const catalog::ReachedRow& r : catalog::rows_reached(line, catalog::find_in(area("HMAE")))) {
    if (r.book == catalog::Book::ThirdParties) continue;
    const char* alias = alias_of(r.book);
    if (seek_code(area(alias), r.code)) rows.push_back({alias, r.code});
  }
  return rows;
}

// ---- CHECKED ---------------------------------------------------------------------

std::string table_name(const std::string& alias) {
  if (alias == "HMAE") return "cuentas";
  if (alias == "HCTO") return "centros de costo";
  if (alias == "HTER") return "terceros";
  return "control del mes";
}

// Refuses when a row that gives an amount back (in one of `fields`)
// disagrees with the movement behind it: the line, or another line of the
// month, never reached it, and taking the amount out would leave the
// books wrong.
void require_agreement(const std::vector<Row>& rows, const std::set<std::string>& fields) {
  if (rows.empty() || fields.empty()) return;
  for (const Difference& d : check_month(db(), st().MES)) {
    if (!d.field.empty() && !fields.count(d.field)) continue;
    for (const Row& r : rows) {
      if (d.table != r.alias || rtrim(d.code) != rtrim(r.code)) continue;
      throw Refusal{PostStatus::Refused,
                    L("Los totales no corresponden al movimiento\n") + "(" + table_name(d.table) + " " +
                        rtrim(d.code) + ").\n" + L("Recalcule los totales del mes antes de\ncorregir este registro.")};
    }
  }
}

std::set<std::string> amount_fields(const Amount& debit, const Amount& credit) {
  std::set<std::string> f;
  if (!debit.is_zero()) f.insert(catalog::debit_column(st().MES));
  if (!credit.is_zero()) f.insert(catalog::credit_column(st().MES));
  return f;
}

// The line as it is under the locks; refused when gone.
Table& line_at(uint32_t line) {
  Table& m = area("HMOV");
  m.go_to(line);
  if (m.eof() || m.deleted()) throw Refusal{PostStatus::Refused, L("El registro ya no existe.")};
  return m;
}

// ---- STAGED ------------------------------------------------------------------------

void add_to_rows(const std::vector<Row>& rows, const Amount& debit, const Amount& credit) {
  for (const Row& r : rows) {
    Table& t = area(r.alias);
    if (seek_code(t, r.code)) add_amounts(t, st().MES, debit, credit);
  }
}

// ---- the group ---------------------------------------------------------------------

// A refusal's lines ("\n" between them) in a box, with the acknowledge.
void show_refusal(const std::string& message) {
  const State& s = st();
  Console& c = con();
  attention(10, 15, 19, 64, 11, [&] {
    // Each paragraph whole, wrapped; the box holds five rows.
    int row = 13;
    for (size_t from = 0; from <= message.size() && row <= 17;) {
      const size_t end = message.find('\n', from);
      const std::string_view part = std::string_view(message).substr(from, end == std::string::npos ? std::string::npos : end - from);
      for (const std::string& r : wrap(part, 46))
        if (row <= 17) c.say(row++, 17, r);
      if (end == std::string::npos) break;
      from = end + 1;
    }
  });
  c.set_colour(s.CASEO);
}

// Runs `stage` under a group of `aliases`: the locks first, then the
// checks and changes of `stage`, then the commit; a refusal or an error
// rolls everything back and is shown when the options say so.
template <class Stage>
PostOutcome in_group(std::vector<std::string> aliases, uint32_t line, const PostingOptions& opt, Stage stage) {
  PostingGroup group(std::move(aliases));
  if (!group.lock()) {
    if (opt.message) lock_notice();
    return {PostStatus::LockRefused, st().BLOQ};
  }
  PostOutcome out;
  try {
    stage();
    group.commit();
  } catch (const Refusal& r) {
    group.rollback();
    out = {r.status, r.message};
  } catch (const AmountOverflow& e) {
    group.rollback();
    out = {PostStatus::Refused, L("Un valor no cabe en su campo: ") + cause_text(e)};
  } catch (const std::exception& e) {
    if (group.active()) group.rollback();
    out = {PostStatus::Failed, cause_text(e)};
  }
  db().select("HMOV");
  db().current().go_to(line);
  if (!out && opt.message) show_refusal(out.message);
  return out;
}

}  // namespace

Amount line_value(const table::Table& movement) {
  const Amount debit = movement.n("HODEBIT");
  return debit.is_zero() ? movement.n("HOCREDI") : debit;
}

PostOutcome correct_amount(uint32_t line, Side side, const Amount& amount, const PostingOptions& opt) {
  const Amount value = amount.round(2);
  if (value.negative()) return {PostStatus::Refused, L("Valor negativo")};
  const bool debit = side == Side::Debit;
  const char* field = debit ? "HODEBIT" : "HOCREDI";
  const char* other = debit ? "HOCREDI" : "HODEBIT";
  PostOutcome out = in_group({"HMOV", "HVRF", "HMAE", "HCTO"}, line, opt, [&] {
    Table& m = line_at(line);
    if (!m.n(other).is_zero())
      throw Refusal{PostStatus::Refused, std::string(debit ? L("El registro es un Crédito") : L("El registro es un Débito"))};
    const Amount old = m.n(field);
    const std::string code = m.c("HOCODIGO");
    const std::string centre = catalog::centre_of_movement(m.c("HOCTO"));
    const std::vector<Row> rows = reached_rows(code, centre);
    if (!old.is_zero()) {
      std::vector<Row> checked = rows;
      checked.push_back({"HVRF", st().MES});
      std::set<std::string> fields = amount_fields(debit ? old : Amount(), debit ? Amount() : old);
      fields.insert(debit ? "HDEBITO" : "HCREDIT");
      require_agreement(checked, fields);
    }
    const Amount change = value - old;
    add_to_rows(rows, debit ? change : Amount(), debit ? Amount() : change);
    add_control_total(st().MES, debit, change);
    line_at(line).put(field, value);
  });
  if (out) read_month_totals();
  return out;
}

PostOutcome correct_code(uint32_t line, const NewAccount& to, const PostingOptions& opt) {
  State& s = st();
  const std::string code = padr(to.code, catalog::kCodeWidth);
  const std::string centre = padr(to.centre, 2);
  if (!catalog::is_posting_row(code)) return {PostStatus::Refused, L("Código de cuenta inválido: ") + rtrim(code)};
  return in_group({"HMOV", "HTER", "HMAE", "HCTO"}, line, opt, [&] {
    Table& m = line_at(line);
    const std::string old_code = m.c("HOCODIGO");
    const std::string old_centre = catalog::centre_of_movement(m.c("HOCTO"));
    s.DEBI = m.n("HODEBIT");
    s.CRED = m.n("HOCREDI");
    const std::vector<Row> old_rows = reached_rows(old_code, old_centre);
    const bool third_moves = catalog::third_party_of(old_code) != catalog::third_party_of(code);
    std::vector<Row> checked = old_rows;
    std::set<std::string> fields = amount_fields(s.DEBI, s.CRED);
    if (third_moves) {
      checked.push_back({"HTER", catalog::third_party_of(old_code)});
      fields.insert(catalog::counter_column(s.MES));
    }
    require_agreement(checked, fields);

    // The new rows receive the amounts (the posting row and the centre's
    // rows created when missing) and the new third party counts the line;
    // the old rows give them back and the old third party lets it go.
    add_to_reached_rows({code, centre, to.third_name, std::nullopt}, s.MES, s.DEBI, s.CRED);
    for (const Row& r : old_rows) {
      Table& t = area(r.alias);
      if (seek_code(t, r.code)) add_amounts(t, s.MES, -s.DEBI, -s.CRED);
    }
    count_line(catalog::third_party_of(old_code), s.MES, -1);
    Table& moved = line_at(line);
    moved.put("HOCODIGO", code);
    moved.put("HOCTO", centre);
  });
}

NumberRegistry number_registry(const std::string& type) {
  if (type == "01") return {Registry::Invoices, "Factura ", " no registrada"};
  if (type == "02") return {Registry::Receipts, "Recibo ", " no registrado"};
  if (type == "04") return {Registry::Disbursements, "Egreso ", " no registrado"};
  return {};
}

bool number_allowed(const std::string& type, const std::string& old_number, const std::string& old_prefix,
                    const std::string& number, const std::string& prefix) {
  const NumberRegistry r = number_registry(type);
  const bool changed = number != old_number || prefix != old_prefix;
  return !changed || r.registry == Registry::None || registered(r.registry, number + prefix);
}

PostOutcome correct_data(uint32_t line, const LineData& d, const Amount& value_seen, const PostingOptions& opt) {
  PostOutcome out;
  Table& m = area("HMOV");
  m.go_to(line);
  if (m.eof() || m.deleted()) {
    out = {PostStatus::Refused, L("El registro ya no existe.")};
  } else if (!m.lock_record()) {
    if (opt.message) lock_notice();
    return {PostStatus::LockRefused, st().BLOQ};
  } else if (d.base && line_value(m) != value_seen) {
    // The base was computed from an amount another workstation has changed.
    m.unlock();
    out = {PostStatus::Refused, L("El valor del registro cambió en otra estación.\nVuelva a intentarlo.")};
  } else {
    try {
      // The only field that can refuse its value goes first: nothing else
      // is changed when it does.
      if (d.base) m.put("HORTE", *d.base);
      m.put("HOC1", d.class_letter);
      m.put("HOC2", d.document);
      m.put("HOC3", d.number);
      m.put("HOC31", d.prefix);
      m.put("HOC32", d.reference);
      m.put("HOC33", d.ref_prefix);
      m.put("HOC4", d.detail);
      m.put("HOFECHA", d.date);
      m.put("HOCOMPR", d.voucher);
      if (d.rate) m.put("HORTEP", *d.rate);
      m.commit();
    } catch (const AmountOverflow& e) {
      out = {PostStatus::Refused, L("Un valor no cabe en su campo: ") + cause_text(e)};
    }
    m.unlock();
  }
  m.go_to(line);
  if (!out && opt.message) show_refusal(out.message);
  return out;
}

}  // namespace vek::entry

namespace vek {

void GRAMODADC() {
  const State& s = st();
  entry::add_amounts(db().current(), s.MES, s.DEBI, s.CRED);
}

void GRAMODBDC() {
  const State& s = st();
  entry::add_amounts(db().current(), s.MES, -s.DEBI, -s.CRED);
}

}  // namespace vek
