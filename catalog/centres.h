// The cost centres kept: the centre's own rows, made by the creation
// dialog, and below each centre the rows of accounts and third parties a
// posting with that centre reaches, with the accounts master's balance
// columns. A code is the centre's two characters and an account code, so
// its level marker stands two places further right than in the chart:
//
//   "07*"                      centre 07 (a one-digit centre: "0*")
//   "071105*"                  centre 07, account 1105
//   "07110505*-   800123456"   centre 07, the posting row of 110505 for a third party
//
// Deletions and the removal of idle rows read the year's movement as the
// chart's do (catalog/chart.h): a row some line reaches, or one that ever
// moved (signs ignored), stays. Every change is checked, then written at
// once under the cost centres' file lock.
#pragma once
#include <string>
#include <string_view>

#include "catalog/outcome.h"
#include "catalog/year_movement.h"
#include "platform/table/table.h"

namespace vek::catalog {

// Where the "*" stands in a centre code (1-based; 0 without one), and
// whether the row is a posting row ("*-" with a third party in 13-22).
int centre_marker(std::string_view code);
bool is_centre_posting_row(std::string_view code);
// The digits the browse and the query show: the centre, and after it the
// account digits up to the marker ("07*" -> "07", "07110505*-..." ->
// "07110505").
std::string centre_row_digits(std::string_view code);
// As the browse shows it: "07", "0", "07.1105", "07.110505".
std::string centre_classification(std::string_view code);

// The key a deletion takes: a level row's characters up to its marker
// (its whole subtree), a posting row's whole code.
std::string centre_deletion_key(std::string_view code);
// The lines of the movement that reach the rows under `key`: of its
// centre (HOCTO), and of its account part when it has one (every code
// beginning with it; a posting row's very code).
table::Predicate lines_under_centre_key(std::string_view key);

// The code a query looks for: with third party 0, the typed characters and
// "*"; otherwise, "*-", two blanks when the typed code holds a 6-digit
// sub-account (positions 9-10 blank), and the number right-aligned in ten.
std::string centre_query_code(std::string_view typed, int64_t third_party);

// A two-digit centre's own row ("07*") renamed. Refused for any other row
// and for a name that is blank or begins with a blank.
Outcome rename_centre(table::Table& centres, std::string_view code, std::string_view name);

// Refused ("La cuenta no se puede borrar, tiene movimiento.") when a row
// under `key` has movement or a line of the year reaches it.
Outcome check_centre_deletion(table::Table& centres, std::string_view key, const YearMovement& year);
// The same checks under the file lock, then every row under `key` marked.
Outcome delete_centre_rows(table::Table& centres, std::string_view key, const YearMovement& year);
// Every posting row without movement that no line of the year reaches
// marked deleted; the centres' own and level rows are never touched.
Outcome remove_idle_centre_rows(table::Table& centres, const YearMovement& year);

}  // namespace vek::catalog
