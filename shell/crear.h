// Creating, from inside the entry screens, the codes a journal line needs
// when they are missing: accounts at any level of the chart, third parties
// and cost centres.
//
// The chart's rules hold: an account code has its level's length, is in the
// company's official chart template unless the template allows free codes
// below it (HMCONTRO "S" on the group or account row), and never comes
// without its parent level. For instance account 1105 needs group "11*" in
// the accounts master and "1105*" in the template; auxiliary 11050501 needs
// sub-account "110505*" whose HMN is not "N".
//
// Before the call the caller has the accounts master (HMAE), the chart
// template (HPUC), the third parties (HTER) and the cost centres (HCTO) open
// under those aliases, the table to be written selected, and CURS3 set to
// the record to come back to. On leaving, each dialog puts the screen back,
// goes to record CURS3, sets CURS1 := 4 and asks the caller to redraw its
// page (WOPA1 := 1 for accounts, WOPA9 := 1 for the other two; the third
// party dialog also sets SEGUIR := "N"), and commits every table.
//
// A code is checked again under the table's file lock before it is
// appended, so two workstations typing the same code make one row; a
// refused lock shows the lock message and writes nothing.
#pragma once
#include <string_view>

namespace vek {

// A name of an account, third party or cost centre to store: not empty,
// not beginning with a blank, no control characters.
bool storable_name(std::string_view name);

void CREAR();   // accounts: class, group, account, sub-account, auxiliary
void CREAR1();  // third parties: by NIT, identity card or internal code
void CREAR2();  // cost centres: level 1 and level 2

}  // namespace vek
