// Repairs of a company-year's third parties, run once for an installation
// from the repair data set (yearend/repair_set.h) through a menu row added
// by hand:
//
//   UNIRTER  merges in the third parties of another system's table: each
//            whose code is not yet in the year's table is appended with its
//            name, class, telephone, address, identity and city.
//   BORRAT   marks deleted the third parties of a list (the purge removes
//            them later).
//   ARREGLA  drops the check digit of the codes of two lists, the ten-
//            character codes and the nine-character ones stored behind a
//            blank: "9001112223" becomes " 900111222" and " 900111222"
//            becomes "  90011122", right-aligned as every third party is
//            stored, so that a search by number finds them.
//
// Each reads its items first (a missing one is named and nothing changes),
// then holds the whole company-year (catalog/year_hold.h): another
// workstation in the year shows the lock message and nothing changes. The
// changes are one write group (platform/table/journal.h), so a kill half
// way leaves the table as it was before or as it is after.
//
// The services below work on the third parties handed to them, open
// exclusively with their indexes (H1, the code, ordering them).
#pragma once
#include <string>
#include <vector>

#include "platform/table/table.h"
#include "yearend/repair_set.h"

namespace vek::yearend {

// UNIRTER's work: the source's third parties whose code is not in
// `thirds` appended (a code repeated in the source, once). The count.
long merge_third_parties(table::Table& thirds, table::Table& source);

// BORRAT's work: every live third party whose number is in `numbers`
// marked deleted. The count.
long delete_third_parties(table::Table& thirds, const std::vector<std::string>& numbers);

// ARREGLA's work: each live third party whose code a change names gets the
// new code. Refused (nothing changed, `why` names the code, CP850) when a
// new code is already a third party's that is not itself renamed, or two
// codes would become one. The count, or -1 when refused.
long rename_third_parties(table::Table& thirds, const std::vector<CodeRename>& changes, std::string* why);

void UNIRTER();
void BORRAT();
void ARREGLA();

}  // namespace vek::yearend
