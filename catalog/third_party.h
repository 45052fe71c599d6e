// A third party of the books: a customer, supplier, employee or bank,
// identified by a number right-aligned in ten characters (HTCODIGO): a
// tax number (NIT, kind "I"), an identity card (kind "N") or an internal
// code (kind "C", whose own NIT goes in HTIDENTI). The accounts master
// keeps one posting row per account and third party, named after it:
//
//   HT  " 800123456"  PROVEEDOR SA            HTNUM03 = 4 lines in March
//   HM  "220505*-   800123456"  PROVEEDOR SA  its balance in 220505
//
// A third party is deleted only when nothing ever moved for it: no line
// counted in any period, every one of its posting rows with |opening| +
// |debits| + |credits| zero over periods 01-13 (so +100 and -100 on two
// rows do not cancel), and no line of any period naming it.
//
// Changes are checked whole, then written at once under the file locks
// (third parties, then the accounts master: the posting's order).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/outcome.h"
#include "catalog/year_movement.h"
#include "platform/table/table.h"

namespace vek::catalog {

// What the modify form edits.
struct ThirdPartyData {
  std::string name;      // HTNOMBRE
  std::string address;   // HTDIRECC
  std::string phone;     // HTTELEFO
  std::string city;      // HTCIUDAD
  std::string group;     // HTGRUPOS
  std::string identity;  // HTIDENTI: kind "C" only
};
ThirdPartyData third_party_data(const table::Table& third);  // of the current row

// A name to store: not empty, not beginning with a blank, no control
// characters.
bool valid_third_party_name(std::string_view name);

// The lines counted for the third party in periods 01-13 (HTNUM01..13) of
// the current row.
int64_t activity_of(const table::Table& third);
// The opening balances of its posting rows, summed (HMSALDOS of every row
// of `master` whose positions 11-20 are `code`).
Amount opening_balances(table::Table& master, std::string_view code);

// Writes the form on the third party `code` (exact). A new name is
// carried into HMCUENTA of each of its posting rows in `master`, in the
// same write: both or neither. The cost-centre rows keep their names.
// Refused when the name is not valid or the row is gone.
Outcome update_third_party(table::Table& third, table::Table& master, std::string_view code,
                           const ThirdPartyData& data);

// Refused with "El TERCERO no se puede borrar, tiene movimiento." (lines
// counted, a posting row with debits or credits, a line of the year naming
// it) or "El TERCERO posee saldos del año Anterior" (an opening balance).
Outcome check_third_party_deletion(table::Table& third, table::Table& master, std::string_view code,
                                   const YearMovement& year);
// The same checks under the third parties' file lock, then the row marked
// deleted. Its posting rows are not touched.
Outcome delete_third_party(table::Table& third, table::Table& master, std::string_view code,
                           const YearMovement& year);
// Removes the deletion mark of record `recno`.
Outcome recall_third_party(table::Table& third, uint32_t recno);

}  // namespace vek::catalog
