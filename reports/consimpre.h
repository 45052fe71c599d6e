// The movement listing: every journal line of the current table in its
// order and filter (a query's view), or from a menu row the month's
// movement, with the debit and credit totals. On the text page it is the
// 132-column listing "\VEKTORA\VEKTXT\CONS03.TXT" handed to the
// text-printing program; as a spreadsheet, "\VEKTORA\VEKTXT\CONS03.XLSX",
// whose path the screen then shows (no program is started).
//
//   IMPRCONS();                                      // a query's print chooser
//   CONSIMPRE(st().IMPEXC == 3 ? ListingTo::Sheet : ListingTo::Text);
//
// DETA1 and DETA2 come from the calling query's CONOPC and CONOPC1. The
// destination the user chose last (IMPARC) is kept for the reports after.
#pragma once
#include <string>

#include "reports/report.h"

namespace vek {

enum class ListingTo { Text, Sheet };

// With a movement view selected, lists it. From a menu row (no movement
// selected) it asks the print kind (IMPRCONS) and lists the period's month.
void CONSIMPRE();
void CONSIMPRE(ListingTo to);

}  // namespace vek

namespace vek::reports {

// One journal line of the movement as the listings of the queries read it:
// CODIGO (the account part: 6 characters when the 7th is "*", else 8),
// TERCERO, CTO (the centre's first 2), DCT1 (HOC2), DCTO2 (HOC3), PF
// (HOC31), CONCEPTO, FECHA (a date), CD (the voucher type), DEBITO,
// CREDITO and REGIS (the record number).
Row movement_row(const table::Table& t);
// The line date on paper: "Mar. 5/2026" (the month's first three letters,
// the day in two places); blanks for no date.
std::string line_date(const Value& v);

}  // namespace vek::reports
