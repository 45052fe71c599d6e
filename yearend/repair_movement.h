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
//
//   PORSAPO    runs CAMBIA on the twelve monthly movement files (periods
//              01..12 of the signed-in company and year) of the folder
//              PORSAPO.CARPETA, as one: the months are copied into the
//              workstation's work folder, changed and indexed there, then
//              copied beside the originals and swapped in together
//              (platform/table/swap.h), so a kill leaves every month before
//              or every month after. In the company's own folder the whole
//              year is held first and the accounts master, third parties
//              and cost centres are copied too and their months 01..12
//              rebuilt from the changed lines (yearend/recompute.h, the
//              posting's form), so the totals move with the lines in the
//              same swap. A month without its file is skipped and named.
#pragma once
#include <string>
#include <vector>

#include "platform/table/table.h"
#include "yearend/repair_set.h"

namespace vek::yearend {

// The live lines whose third-party part (positions 11-20 of HOCODIGO) a
// change names get its new code. The count.
long change_line_third_parties(table::Table& movement, const std::vector<CodeRename>& changes);

// The routines over the data set's items: the count of lines changed, or
// -1 (nothing changed) when an item is missing or wrong; `set` then names
// it.
long CAMBIA(table::Table& movement, RepairSet& set);
long CAMBIA222(table::Table& movement, RepairSet& set);

struct MonthsOutcome {
  enum class Status { Done, Busy, Failed };
  Status status = Status::Done;
  std::string message;               // CP850, when Failed
  long lines = 0;                    // lines changed
  std::vector<std::string> missing;  // base names of the months without a file
};
// PORSAPO's work: `change` over periods 01..12 of `company`/`year` in
// `folder` (backslash form); `with_totals` when the folder is the
// company-year's own.
MonthsOutcome change_over_months(const std::string& folder, const std::string& company, const std::string& year,
                                 const CodeRename& change, bool with_totals);

void PORSAPO();

}  // namespace vek::yearend
