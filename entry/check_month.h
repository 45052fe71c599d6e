// The check of a month's derived totals against its movement: what every
// sequence of postings must leave, recomputed from the journal lines alone.
//
// From the month's movement (deleted lines left out) it computes what the
// posting adds, following the one rule of catalog/reach.h: the month's
// debit and credit columns of every row a line reaches (the rows a posting
// creates must exist, the others count where they exist; the centre's
// auxiliary level as the sub-account's HMN says), each third party's month
// counter (lines whose third party is in the table), and the month's
// control totals. Then it compares with what is stored, over every row, so
// a total with no line behind it shows too.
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
