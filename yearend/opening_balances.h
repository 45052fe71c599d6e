// The opening balances of a company-year: HMSALDOS of every row of the
// accounts master, the balance each account starts the year with, and the
// control row "00" of the month control totals (HVRF), whose debits and
// credits say what was entered and must agree.
//
// Entered by hand, an opening debit of 1,000.00 on 110505 for third party
// 12345 raises HMSALDOS of 1*, 11*, 1105*, 110505* and of the posting row
// "110505*-       12345" (appended, named after the third party, when
// missing: catalog/reach.h says which rows) by 1,000.00, and the control
// debits by 1,000.00; a credit lowers them. The third party's month
// counters count journal lines and are not touched.
//
// Unified, a sub-account's opening balance ends on one third party's row
// and zero on the rest. Carried, every balance of last year's classes
// 1-3, 8 and 9 after period 13 becomes this year's opening balance, after
// every opening balance was zeroed, with the control row reset from the
// classes.
//
// Every change is one write group over the tables it touches (HTER, HVRF,
// HMAE, in the posting's lock order) under their file locks: a refused lock
// changes nothing. The tables are the work areas HMAE, HTER and HVRF of
// vek::db(), opened shared by the caller; last year's files are read only.
#pragma once
#include <string>
#include <vector>

#include "catalog/outcome.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::yearend {

// The control row's figures (zero when the row is missing).
struct OpeningControl {
  Amount debits, credits;
};
OpeningControl opening_control();

// The control row reset from the chart: S, the sum of HMSALDOS of the
// class rows; debits S when S is above zero, else credits -S. Refused
// (naming the table, nothing written) when HVRF has no row "00".
catalog::Outcome reset_opening_control();

// An amount entered by hand on a posting code (catalog::posting_code form).
struct OpeningEntry {
  std::string code;
  std::string third_name;  // the posting row's name when it is appended
  Amount amount;           // positive
  bool debit = true;
};
catalog::Outcome enter_opening(const OpeningEntry& e);

// A sub-account's opening balance V (of its title row) put on one third
// party: every row whose code begins with the six digits to zero, then the
// sub-account's title, the auxiliary's title (when `auxiliary` is given)
// and the destination posting row (appended when missing) to V.
struct Unification {
  std::string sub_account;  // six digits
  std::string auxiliary;    // two digits, or empty
  std::string third;        // the destination third party's number
  std::string third_name;
};
catalog::Outcome unify_opening(const Unification& u);

// ---- the carry from last year ---------------------------------------------------------

// What the comparison of last year's files with this year's finds.
struct CarryCheck {
  // Last year's rows of classes 1-3 without third party missing here.
  std::vector<std::string> missing_accounts;
  // Third parties of the carried posting rows (classes 1-3, 8, 9) missing
  // here: the number (10) and the row's first eight characters.
  struct Third {
    std::string number, code;
  };
  std::vector<Third> thirds_to_copy;
};
CarryCheck compare_years(table::Table& last_master, table::Table& last_thirds);

// Last year's result figure, as the year-end close computes it.
Amount last_year_results(table::Table& last_master);

// The third parties to copy, every opening balance zeroed, last year's
// balances carried, the control row reset: one group.
catalog::Outcome carry_opening(table::Table& last_master, table::Table& last_thirds);

}  // namespace vek::yearend
