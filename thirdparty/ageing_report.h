// The ageing's text report, on the report pipeline's text page, in its two
// layouts: the printer or the screen (132 columns, a page of 55 lines)
// and the graphic format handed to the text-printing program (a page of 85
// lines, narrower amounts). Items come grouped by code (account and third
// party): each group opens with its line (code, name, address, phone),
// each item shows its document, date and days in the column of its
// bucket, and each group closes with its "Sub-Total"; the report ends with
// the four buckets' totals and the grand total.
//
//   DCTO NUMERO  DETALLE       F E C H A   # DIAS  De 01 a 30     De 31 a 60 ...
//   FRA.  125 FV VENTA         03/01/2026     74                                  1,000.00
#pragma once
#include <string>
#include <vector>

#include "thirdparty/ageing_engine.h"

namespace vek::thirdparty {

enum class AgeingLayout { Printer, Graphic };

struct AgeingHeading {
  std::string range;  // "ENERO A MARZO DE 2026"
  Date cutoff;
  std::string group;  // blank: none
};

// Writes the report to the destination in force (IMPARC: printer or the
// report file ARCH). False when cancelled (key I) or not written.
bool print_ageing(const AgeingKind& kind, AgeingLayout layout, const AgeingHeading& heading,
                  const std::vector<Item>& items);

}  // namespace vek::thirdparty
