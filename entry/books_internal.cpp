/*
 * Carries the amounts of a journal line into the accounts, third parties and cost centres it
 * reaches. The rule in the catalog lists the rows; each is sought by code, created if the rule
 * allows it, and then updated. The helpers hand over through the table's current row, so a seek or
 * append must come directly before the write that depends on it. Control totals are a separate
 * call that add_to_reached_rows does not make.
 */
#include "entry/books_internal.h"

#include "catalog/codes.h"
#include "shell/areas.h"

namespace vek::entry {

using table::Table;

Table& area(const char* alias) { return db().at(alias); }

bool seek_code(Table& t, const std::string& code) {
  // The table is left in order 1 afterwards; the caller's order is not put back.
  if (t.order() != 1) t.set_order(1);
  return t.seek_exact(code);
}

void append_row(Table& t) {
  if (!t.append_blank()) throw table::TableError(t.path(), "registro no agregado: la tabla no está bloqueada");
}

void ensure_row(Table& t, const char* code_field, const char* name_field, const std::string& code,
                const std::string& name) {
  // A row already there keeps its name; `name` is written only on a new one.
  if (seek_code(t, code)) return;
  append_row(t);
  t.put(code_field, code);
  t.put(name_field, name);
}

// The step is signed, so -1 takes back what a +1 counted.
bool count_line(const std::string& third, const std::string& mes, int step) {
  Table& t = area("HTER");
  if (!seek_code(t, third)) return false;
  const std::string col = catalog::counter_column(mes);
  t.put(col, t.n(col) + Amount::of(step));
  return true;
}

void add_control_total(const std::string& mes, bool debit, const Amount& v) {
  Table& totals = area("HVRF");
  if (!seek_code(totals, mes)) return;
  const char* col = debit ? "HDEBITO" : "HCREDIT";
  totals.put(col, totals.n(col) + v);
}

void add_amounts(Table& t, const std::string& mes, const Amount& debit, const Amount& credit) {
  if (t.eof()) return;
  if (!debit.is_zero()) {
    const std::string col = catalog::debit_column(mes);
    t.put(col, t.n(col) + debit);
  }
  if (!credit.is_zero()) {
    const std::string col = catalog::credit_column(mes);
    t.put(col, t.n(col) + credit);
  }
}

const char* alias_of(catalog::Book book) {
  switch (book) {
    case catalog::Book::Accounts: return "HMAE";
    case catalog::Book::ThirdParties: return "HTER";
    case catalog::Book::Centres: return "HCTO";
  }
  return "";
}

void add_to_reached_rows(const catalog::LineAccount& line, const std::string& mes, const Amount& debit,
                         const Amount& credit) {
  for (const catalog::ReachedRow& r : catalog::rows_reached(line, catalog::find_in(area("HMAE")))) {
    if (r.book == catalog::Book::ThirdParties) {
      count_line(r.code, mes, +1);
      continue;
    }
    const bool accounts = r.book == catalog::Book::Accounts;
    Table& t = area(alias_of(r.book));
    // A missing row the rule does not create is skipped without notice. Otherwise ensure_row
    // leaves the table on the new row, which is where add_amounts then writes.
    if (!seek_code(t, r.code)) {
      if (!r.create) continue;
      ensure_row(t, accounts ? "HMCODIGO" : "HSCODIGO", accounts ? "HMCUENTA" : "HSCUENTA", r.code, r.name);
    }
    add_amounts(t, mes, debit, credit);
  }
}

}  // namespace vek::entry
