// Repairs of the third parties named in a month's movement, run once for
// an installation from the repair data set (yearend/repair_set.h):
//
//   CAMBIA     every line of old third party CAMBIA.ANTERIOR gets
//              CAMBIA.NUEVO; the account part of the code stays:
//              "110505*-   800123456" becomes "110505*-   800123457".
//   CAMBIA222  the lines of the third parties of CAMBIA222.DIEZ and
//              CAMBIA222.NUEVE lose the check digit, as ARREGLA does to the
//              third parties themselves (yearend/repair_thirds.h), so that
//              both carry the same shortened code.
//
// Both work on the movement table handed to them (open exclusively, or
// inside the caller's write group, with its index) and on no other: the
// caller owns the table, its locks and its totals. Lines marked deleted
// are left as they are.
//
//   yearend::RepairSet set = yearend::RepairSet::read();
//   if (yearend::CAMBIA(hmov, set) < 0) return kit::tell(set.problems());
#pragma once
#include <vector>

#include "platform/table/table.h"
#include "yearend/repair_set.h"

namespace vek::yearend {

// The live lines whose third-party part (positions 11-20 of HOCODIGO) a
// change names get its new code. The count.
long change_line_third_parties(table::Table& movement, const std::vector<CodeChange>& changes);

// The routines over the data set's items: the count of lines changed, or
// -1 (nothing changed) when an item is missing or wrong; `set` then names
// it.
long CAMBIA(table::Table& movement, RepairSet& set);
long CAMBIA222(table::Table& movement, RepairSet& set);

}  // namespace vek::yearend
