#include "entry/books_internal.h"

#include "catalog/codes.h"
#include "shell/areas.h"

namespace vek::entry {

using table::Table;

Table& area(const char* alias) {
  Table* t = db().find(alias);
  if (!t) throw table::TableError(alias, L("tabla no abierta"));
  return *t;
}

bool seek_code(Table& t, const std::string& code) {
  if (t.order() != 1) t.set_order(1);
  return t.seek_exact(code);
}

void ensure_row(Table& t, const char* code_field, const char* name_field, const std::string& code,
                const std::string& name) {
  if (seek_code(t, code)) return;
  t.append_blank();
  t.put(code_field, code);
  t.put(name_field, name);
}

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

}  // namespace vek::entry
