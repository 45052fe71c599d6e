/*
 * Ages the open items of an account at a cutoff date and can write them out as the cruce table or
 * as next year's opening items. Movement lines are split into two work tables, invoices and
 * payments. Each payment is then added to the invoice it names, and what does not net to zero
 * becomes an item with its days and bucket. An Ageing object keeps both work tables between steps,
 * so gather must return true before match, and match must run before open_items. The resulting
 * items feed write_cruce and carry, which work without the object.
 */
#include "thirdparty/ageing_engine.h"

#include <algorithm>
#include <filesystem>

#include "catalog/codes.h"
#include "entry/cruce.h"
#include "ledgers/auxiliary.h"
#include "ledgers/gather.h"
#include "platform/table/journal.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "yearend/repack.h"

namespace vek::thirdparty {
namespace {

using table::Table;

// Two index files over the one invoice work table: the first finds an invoice by its key while
// payments are matched, the second gives the report its order afterwards.
const std::string kIndexFile = "VEKCART";
const std::string kOrderFile = "MOV";

// VEKCAR2 is VEKCART without the invoice's own columns.
std::vector<table::FieldSpec> payment_fields() {
  // Derived from the cruce layout by removal, so a column added there reaches both work tables.
  // The three columns go together, which is why read_row can test HOF alone before reading all
  // three.
  std::vector<table::FieldSpec> f = entry::cruce_layout();
  std::erase_if(f, [](const table::FieldSpec& s) { return s.name == "HOV" || s.name == "HOVALOR" || s.name == "HOF"; });
  return f;
}

// The third party of a code and a document: the invoice and payment keys.
std::string key_of(const std::string& code, const std::string& number, const std::string& prefix) {
  // Seventeen characters: the third party from positions 11 to 20 of the code, five of number, two
  // of prefix. Padding before cutting keeps short values in their columns, and substr(10, 10)
  // cannot go out of range on a short code. The account is not part of the key, so a payment can
  // match an invoice booked under another account of the same selection.
  return padr(code, 20).substr(10, 10) + padr(number, 5).substr(0, 5) + padr(prefix, 2).substr(0, 2);
}

// A line into a work row: the columns the work table has.
void put_row(Table& t, const entry::JournalLine& l) {
  // The payment table lacks the invoice columns, so those are written only where the table has
  // them; one routine then serves both tables.
  const auto has = [&t](const char* f) { return t.field_index(f) >= 0; };
  t.put("HOCODIGO", l.code);
  t.put("HOCTO", l.centre);
  t.put("HOC1", l.class_letter);
  t.put("HOC2", l.document);
  t.put("HOC3", l.number);
  t.put("HOC31", l.prefix);
  t.put("HOC32", l.reference);
  t.put("HOC33", l.ref_prefix);
  t.put("HOC4", l.detail);
  t.put("HOFECHA", l.date);
  t.put("HOCOMPR", l.voucher());
  t.put("HOR", l.reference_key);
  t.put("HORTE", l.base);
  t.put("HORTEP", l.rate);
  t.put("HODEBIT", l.debit);
  t.put("HOCREDI", l.credit);
  t.put("HBDEBIT", l.bank_debit);
  t.put("HBCREDI", l.bank_credit);
  t.put("HOGRAVA", l.taxed);
  t.put("HOSEGCTO", l.imported ? "S" : " ");
  t.put("HOREGI", Amount::of(l.record));
  if (has("HOF")) t.put("HOF", l.document_key);
  if (has("HOV")) t.put("HOV", l.value);
  if (has("HOVALOR")) t.put("HOVALOR", l.open_value);
}

// The inverse of put_row. The voucher text is split back into type and period: "1005" is type 10,
// period 05. On a payment row the document key, value and open value keep their defaults.
entry::JournalLine read_row(const Table& t) {
  entry::JournalLine l;
  l.code = t.c("HOCODIGO");
  l.centre = t.c("HOCTO");
  l.class_letter = t.c("HOC1");
  l.document = t.c("HOC2");
  l.number = t.c("HOC3");
  l.prefix = t.c("HOC31");
  l.reference = t.c("HOC32");
  l.ref_prefix = t.c("HOC33");
  l.detail = t.c("HOC4");
  l.date = t.d("HOFECHA");
  const std::string voucher = t.c("HOCOMPR");
  l.type = catalog::voucher_type_of(voucher);
  l.period = catalog::period_of(voucher);
  l.debit = t.n("HODEBIT");
  l.credit = t.n("HOCREDI");
  l.bank_debit = t.n("HBDEBIT");
  l.bank_credit = t.n("HBCREDI");
  l.base = t.n("HORTE");
  l.rate = t.c("HORTEP");
  l.taxed = t.c("HOGRAVA");
  l.imported = t.c("HOSEGCTO") == "S";
  l.record = static_cast<uint32_t>(t.n("HOREGI").whole());
  l.reference_key = t.c("HOR");
  if (t.field_index("HOF") >= 0) {
    l.document_key = t.c("HOF");
    l.value = t.n("HOV");
    l.open_value = t.n("HOVALOR");
  }
  return l;
}

// False means no row could be added, and nothing is written.
bool append(Table& t, const entry::JournalLine& l) {
  if (!t.append_blank()) return false;
  put_row(t, l);
  return true;
}

// A text shorter than the prefix does not match; an empty prefix matches any text.
bool begins(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// The flags steer the shared engine: invoice_type decides in gather what counts as an invoice,
// groups, rounded and by_third_party shape open_items, and payables picks the types and the sign
// in carry.
const AgeingKind& receivables() {
  static const AgeingKind k{.routine = "V96RES1",
                            .screen_title = "REPORTES ESPECIALES CUENTAS POR COBRAR",
                            .report = "RES1",
                            .title = "ANALISIS CARTERA POR EDADES",
                            .invoice_type = "01",
                            .groups = true,
                            .rounded = true,
                            .by_third_party = false,
                            .cruce = true,
                            .payables = false,
                            .invoices_note = "Archivo de Facturas",
                            .payments_note = "Archivo de Recibos"};
  return k;
}

// Type 06 vouchers are the invoices here. With groups off the third parties table is not opened,
// so items carry no group.
const AgeingKind& payables() {
  static const AgeingKind k{.routine = "V96RES2",
                            .screen_title = "REPORTES ESPECIALES CUENTAS POR PAGAR",
                            .report = "RES2",
                            .title = "ANALISIS CUENTAS POR PAGAR POR EDADES",
                            .invoice_type = "06",
                            .groups = false,
                            .rounded = false,
                            .by_third_party = true,
                            .cruce = false,
                            .payables = true,
                            .invoices_note = "Archivo de Cuentas por Pagar",
                            .payments_note = "Archivo de Comprobantes de Egreso"};
  return k;
}

// Builds the prefix that selects lines by code. Leading zeros of the third party are dropped, so
// "000" counts as none and the account alone selects its lines for all third parties. Account
// 111005 with third party 0860000001 gives "111005*-   860000001": the two extra blanks after a
// six-character account bring the code to 20 characters, with the third party in the last ten,
// where key_of reads it.
std::string filter_code(const std::string& account, const std::string& third_party) {
  const std::string a = trim(account);
  std::string third = trim(third_party);
  third.erase(0, std::min(third.find_first_not_of('0'), third.size()));
  if (third.empty()) return a;
  return a + "*-" + (a.size() == 6 ? "  " : "") + padl(third, 10);
}

// Upper bounds are inclusive: 30 days is bucket 1, 31 is 2, 90 is 3, 91 is 4. An item dated after
// the cutoff has negative days and falls in bucket 1.
int bucket(int days) { return days <= 30 ? 1 : days <= 60 ? 2 : days <= 90 ? 3 : 4; }

Ageing::Ageing(const AgeingKind& kind, Selection sel) : kind_(kind), sel_(std::move(sel)) {}
Ageing::~Ageing() = default;

bool Ageing::gather() {
  const State& s = st();
  cart_ = ledgers::work_table("VEKCART", entry::cruce_layout());
  car2_ = cart_ ? ledgers::work_table("VEKCAR2", payment_fields()) : nullptr;
  if (!cart_ || !car2_) {
    // Both are dropped together, so a failed start does not leave one table without the other.
    cart_.reset();
    car2_.reset();
    BLOQUEO();
    return false;
  }
  // The index must be on the invoice key before match runs, since match seeks in it.
  cart_->index_on("HOF", work_path(kIndexFile + ".NTX"));
  const std::string& code = sel_.code;
  // One line: an invoice of the kind's type, or a payment.
  const auto take = [&](const Table& t) {
    entry::JournalLine l = entry::JournalLine::read(t);
    // The type alone decides: a line of any other type is treated as a payment, whatever its
    // amounts.
    if (l.type == kind_.invoice_type) {
      l.document_key = key_of(l.code, l.number, l.prefix);
      l.reference_key.clear();
      l.open_value = Amount();
      l.value = Amount();
      return append(*cart_, l);
    }
    // Built from the document the payment refers to, not from its own number, in the same form as
    // the invoice key so that the two compare equal.
    l.reference_key = key_of(l.code, l.reference, l.ref_prefix);
    return append(*car2_, l);
  };
  const ledgers::Periods range{sel_.first, sel_.last};
  bool ok = ledgers::visit_months(range, "", "", [&](int, Table& month) {
    month.set_order(0);
    month.set_field_filter(table::FieldFilter::begins("HOCODIGO", code));
    for (month.go_top(); !month.eof(); month.skip()) take(month);
    return true;
  });
  if (!ok) return false;
  // The year's opening items: invoices of the type, the rest payments.
  if (data_file_exists(s.HINI + ".DBF")) {
    auto items = Table::open(resolve(s.HINI + ".DBF"), table::OpenMode::Shared);
    if (!items) {
      BLOQUEO();
      return false;
    }
    items->set_field_filter(table::FieldFilter::begins("HOCODIGO", code));
    for (items->go_top(); !items->eof(); items->skip()) take(*items);
  }
  cart_->commit();
  car2_->commit();
  return true;
}

// Adds payments into the bank columns and leaves the invoice's own debit and credit alone.
// Payments of 300 and 200 on one invoice accumulate to 500 in HBCREDI. The payment table is not
// emptied, so a second run would add them all again. Progress totals include payments that match
// no invoice.
void Ageing::match(const std::function<void(const MatchProgress&)>& progress) {
  Table& cart = *cart_;
  Table& car2 = *car2_;
  MatchProgress p;
  for (car2.go_top(); !car2.eof(); car2.skip()) {
    entry::JournalLine pay = read_row(car2);
    p.debits += pay.debit;
    p.credits += pay.credit;
    // A key all blank (no third party, no reference) would find the
    // payments already standing alone, whose invoice key is blank.
    const bool named = pay.reference_key.find_first_not_of(' ') != std::string::npos;
    if (named && cart.seek_exact(pay.reference_key)) {
      cart.put("HBDEBIT", cart.n("HBDEBIT") + pay.debit);
      cart.put("HBCREDI", cart.n("HBCREDI") + pay.credit);
    } else {
      // A payment that names no invoice stands as an item of its own:
      // what it paid, nothing booked.
      pay.bank_debit = pay.debit;
      pay.bank_credit = pay.credit;
      pay.debit = Amount();
      pay.credit = Amount();
      pay.document_key.clear();
      (void)append(cart, pay);
    }
    if (progress) progress(p);
  }
  cart.commit();
}

// An invoice of 1,500 debit with 500 paid has 1,500 - 500 = 1,000 open; an unpaid payable of 400
// credit has -400. Rows at exactly zero are deleted from the work table. The new index replaces
// the key order that match needs, so no matching can follow.
std::vector<Item> Ageing::open_items(const Date& cutoff) {
  const State& s = st();
  Table& cart = *cart_;
  cart.set_order(0);
  for (cart.go_top(); !cart.eof(); cart.skip()) {
    const Amount open = (cart.n("HODEBIT") + cart.n("HBDEBIT")) - (cart.n("HOCREDI") + cart.n("HBCREDI"));
    cart.put("HOVALOR", open);
    if (open.is_zero()) cart.delete_record();
  }
  cart.commit();
  cart.index_on(kind_.by_third_party ? "SUBSTR(HOCODIGO,11,10)+HOCOMPR+DTOS(HOFECHA)" : "HOCODIGO+HOCOMPR+DTOS(HOFECHA)",
                work_path(kOrderFile + ".NTX"));
  std::unique_ptr<Table> thirds;
  if (kind_.groups) {
    // Without the third parties no row has a group (a group asked then
    // shows nothing); the report still ages every item.
    try {
      thirds = Table::open(resolve(s.HTER + ".DBF"), table::OpenMode::Shared);
      if (thirds) thirds->set_index({resolve(s.HTE1 + ".NTX")});
    } catch (const table::TableError&) {
      thirds.reset();
    }
  }
  // Padded to two characters to compare with the stored group; a blank group turns the filter off.
  const std::string group = padr(sel_.group, 2).substr(0, 2);
  const bool by_group = trim(group) != "";
  std::vector<Item> items;
  for (cart.go_top(); !cart.eof(); cart.skip()) {
    Item it;
    it.line = read_row(cart);
    const entry::JournalLine& l = it.line;
    // Compares the two sides rounded to whole units: 1,000.30 against 1,000.00 is left out, while
    // 1,000.60 against 1,000.40 stays, as 1,001 against 1,000. The row remains in the work table
    // and is only missing from the list.
    if (kind_.rounded && (l.debit + l.bank_debit).round(0) == (l.credit + l.bank_credit).round(0)) continue;
    if (thirds && thirds->seek_exact(l.code.substr(10, 10))) it.group = thirds->c("HTGRUPOS");
    if (by_group && it.group != group) continue;
    it.days = cutoff - l.date;
    it.bucket = bucket(it.days);
    items.push_back(std::move(it));
  }
  return items;
}

// Fills a new table beside the old one and renames it over at the end, so a failure while filling
// leaves the previous table as it was. The inner block closes the new table before the rename.
// Items that are not invoices are left out; the reason is optional and may be null.
bool write_cruce(const std::vector<Item>& items, std::string* why) {
  const std::string path = entry::cruce_path();
  if (path.empty()) {
    if (why) *why = L("empresa o año inválidos");
    return false;
  }
  const std::string beside = path.substr(0, path.size() - 4) + ".NEW";
  try {
    Table::create(beside, entry::cruce_layout());
    {
      auto t = Table::open(beside, table::OpenMode::Exclusive);
      if (!t) throw table::TableError(beside, "en uso");
      for (const Item& it : items)
        if (it.invoice()) (void)append(*t, it.line);
      t->commit(true);
    }
    std::filesystem::rename(beside, path);
  } catch (const std::exception& e) {
    std::error_code ec;
    std::filesystem::remove(beside, ec);
    if (why) *why = e.what();
    return false;
  }
  return true;
}

// Path without extension; callers add .DBF for the table and .NTX for its index.
std::string next_opening_items() {
  const State& s = st();
  return s.DIRARCEMP + "HI" + s.CODEMP + s.ANOB;
}

// carry deletes the old rows under the code before adding the items, so the selection has to span
// months 1 to 12 with no group filter; a narrower one would drop documents it does not put back.
bool carry_offered(const Selection& sel) {
  const State& s = st();
  return s.MES == "13" && sel.first == 1 && sel.last == 12 && trim(sel.group).empty() &&
         data_file_exists(next_opening_items() + ".DBF");
}

CarryOutcome carry(const AgeingKind& kind, const Selection& sel, const std::vector<Item>& items) {
  CarryOutcome out;
  const std::string base = next_opening_items();
  const std::string alias = "HINIC";
  try {
    if (!db().use(alias, resolve(base + ".DBF"), table::OpenMode::Exclusive, {resolve(base + ".NTX")})) {
      out.status = CarryStatus::Busy;
      out.message = L("Los documentos iniciales del año siguiente están en uso: no se actualizó nada.");
      return out;
    }
    Table& t = db().at(alias);
    table::WriteGroup g;
    if (!g.lock({&t})) {
      db().close(alias);
      out.status = CarryStatus::Busy;
      out.message = L("Los documentos iniciales del año siguiente están en uso: no se actualizó nada.");
      return out;
    }
    // The types removed cover those written below, so a repeated carry replaces its earlier rows
    // instead of doubling them.
    const std::vector<std::string> types =
        kind.payables ? std::vector<std::string>{"06"} : std::vector<std::string>{"01", "  ", "02"};
    t.set_order(0);
    for (t.go_top(); !t.eof(); t.skip()) {
      if (!begins(t.c("HOCODIGO"), sel.code)) continue;
      if (std::find(types.begin(), types.end(), t.c("HOCOMPR").substr(0, 2)) == types.end()) continue;
      t.delete_record();
      ++out.removed;
    }
    for (const Item& it : items) {
      const entry::JournalLine& l = it.line;
      entry::JournalLine c;
      c.code = l.code;
      c.centre = l.centre;
      c.class_letter = l.class_letter;
      c.document = l.document;
      c.number = l.number;
      c.prefix = l.prefix;
      c.reference = l.reference;
      c.ref_prefix = l.ref_prefix;
      c.detail = l.detail;
      c.date = l.date;
      c.period = l.period;
      if (kind.payables) {
        c.type = "06";
        // Open values are debit minus credit, so the sign is turned: -400 open becomes a credit of
        // 400.
        c.credit = -l.open_value;
      } else {
        // Keeps the two sorts apart for the next year's gather, which takes 01 as an invoice and
        // 02 as a payment. An unmatched receipt of 100 has -100 open and is carried as a debit of
        // -100.
        c.type = it.invoice() ? l.type : "02";
        c.debit = l.open_value;
      }
      if (!t.append_blank()) throw table::TableError(base, "no se pudo agregar");
      c.record = t.recno();
      c.write(t);
      ++out.added;
    }
    g.commit();
  } catch (const std::exception& e) {
    db().close(alias);
    // The outcome is rebuilt so that counts from the abandoned attempt are not reported.
    out = CarryOutcome{CarryStatus::Failed, L("No se pudo actualizar el año siguiente: ") + e.what()};
    return out;
  }
  // Packed after the commit: the carried items stand whichever way a kill
  // falls, and the rows marked are hidden from every reader until a pack
  // (this one or the next) drops them.
  try {
    // A failed pack does not change the outcome, because the carry is already committed; only the
    // alias is closed.
    yearend::repack_movement(alias);
  } catch (const std::exception&) {
    db().close(alias);
  }
  return out;
}

}  // namespace vek::thirdparty
