// What the installer writes besides the system tables: the .ARC templates
// of the company-year tables with the rows they ship, and the shared work
// tables of \VEKTORA\ARC\.
#pragma once
#include <string>
#include <vector>

#include "catalog/fileset.h"
#include "platform/table/table.h"

namespace vek::install {

// The rows a template ships, for the templates copied with their rows:
// the period flags open ("S"), the counters at zero, the control-total rows
// "00" to "13", the standard voucher types "01" to "08", the inflation
// percentages at zero and the invoice layout. The cheque layouts hold one
// row per bank and ship none; so do the opening items and the budget.
void write_shipped_rows(const catalog::YearFile& yf, table::Table& t);

// The shared work tables of \VEKTORA\ARC\ (names without extension) with
// their layouts, as the routines that empty and refill them expect.
struct WorkTable {
  std::string name;
  catalog::Fields fields;
};
std::vector<WorkTable> work_tables();

}  // namespace vek::install
