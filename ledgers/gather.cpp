/*
 * Builds work tables in the work folder and fills them with the movement lines of several months.
 * A table from work_table is passed to gather, which appends the months in period order and leaves
 * it at its first line. The month names come from the current one in the shared state.
 */
#include "ledgers/gather.h"

#include <algorithm>

#include "catalog/codes.h"
#include "catalog/layouts.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/signin.h"
#include "shell/state.h"

namespace vek::ledgers {

std::string month_file(int period) {
  const std::string& current = st().HMOV;  // ...HO + company + year + period
  return current.substr(0, current.size() - 2) + catalog::period_text(period);
}

std::unique_ptr<table::Table> work_table(const std::string& name, const std::vector<table::FieldSpec>& fields) {
  const std::string path = work_path(name + ".DBF");
  try {
    table::Table::create(path, fields);
  } catch (const table::TableError&) {
    return nullptr;  // open elsewhere on this workstation
  }
  return table::Table::open(path, table::OpenMode::Exclusive);
}

bool gather(table::Table& into, int first, int last) {
  for (int p = first; p <= last; ++p) {
    const std::string file = month_file(p) + ".DBF";
    // A missing month is no failure: a range without files returns true with nothing added.
    if (!data_file_exists(file)) continue;
    try {
      into.append_from(resolve(file));
    } catch (const table::TableError&) {
      BLOQUEO();
      // Months appended before the refusal stay in the table, so false means its contents are
      // partial.
      return false;
    }
  }
  into.commit();
  into.go_top();
  return true;
}

std::vector<table::FieldSpec> year_query_fields() {
  std::vector<table::FieldSpec> f = catalog::movement_fields();
  std::erase_if(f, [](const table::FieldSpec& s) {
    return s.name == "HOV" || s.name == "HOVALOR" || s.name == "HOF" || s.name == "HOFECH2";
  });
  return f;
}

}  // namespace vek::ledgers
