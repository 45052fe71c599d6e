// The check of a month's derived totals against its movement: what every
// sequence of postings must leave, recomputed from the journal lines alone.
//
// From the month's movement (deleted lines left out) it computes what
// GRABMVTO adds: the month's debit and credit columns of every level row of
// the accounts master that exists (1*, 11*, 1105*, 110505*, an auxiliary's
// 8 digits + "*") and of every posting row (which must exist); for lines
// with a cost centre c, the centre's own row c + "*" (when it exists), the
// rows c + each existing level (the auxiliary level only under a
// sub-account marked HMN "S") and c + the posting code (which must exist);
// each third party's month counter (lines whose third party is in the
// table); and the month's control totals. Then it compares with what is
// stored, over every row, so a total with no line behind it shows too.
//
//   auto diffs = entry::check_month(db(), "03");
//   for (auto& d : diffs) std::cout << entry::describe(d) << "\n";   // none: the books agree
//
// It only reads; the tables are the work areas HMOV, HMAE, HCTO (may be
// absent), HTER and HVRF, each ordered by its first index.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::entry {

struct Difference {
  std::string table;  // alias: HMAE, HCTO, HTER, HVRF
  std::string code;   // the row's code (HMCODIGO, HSCODIGO, HTCODIGO, HMES)
  std::string field;  // "HMDEBI03", ..., or "" when the row itself is missing
  Amount stored;
  Amount expected;
};

std::vector<Difference> check_month(table::Workspace& ws, std::string_view mes);
std::string describe(const Difference& d);

}  // namespace vek::entry
