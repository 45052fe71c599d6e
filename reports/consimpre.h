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

namespace vek {

enum class ListingTo { Text, Sheet };

// With a movement view selected, lists it. From a menu row (no movement
// selected) it asks the print kind (IMPRCONS) and lists the period's month.
void CONSIMPRE();
void CONSIMPRE(ListingTo to);

}  // namespace vek
