// A cost-centre row as the cost-centre reports read it. Every row of the
// cost-centre totals (HS) is a centre code: the centre's two characters and
// an account code, with "*" right after the digits of its level, so the
// place of the "*" tells the row's kind:
//
//   "1*"                      centre group        (* at 2)
//   "10*"                     centre              (* at 3)
//   "101*"   "1011*"          class, group        (* at 4, 5)
//   "101105*"                 account             (* at 7)
//   "10110505*"               sub-account title   (* at 9, then a blank)
//   "10110505*-   800123456"  its third party     (* at 9, then "-")
//   "1011050501*"             auxiliary title     (* at 11, then a blank)
//   "1011050501*-800123456"   its third party     (* at 11, then "-")
//
// A line's kind comes from this shape alone, never from which prefix
// changed since the row before: a level whose own row is missing (a centre
// group without opening balance, which no posting reaches) prints no line
// and mislabels none.
//
// Amounts of a row for a period are the balance accumulator's
// (shell/sumctas.h): debit-positive, the opening balance plus the debits
// less the credits of the months through it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::costbudget {

enum class Kind {
  Group,             // centre group
  Centre,
  Class,
  AccountGroup,      // the chart's group within a centre
  Account,
  SubAccount,        // sub-account title
  SubAccountThird,   // posting row of a sub-account
  Auxiliary,         // auxiliary title
  AuxiliaryThird,    // posting row of an auxiliary
  Other,             // no known shape
};

Kind kind_of(std::string_view code);
bool is_third_party(Kind k);
// Level rows: centre group down to account.
bool is_level(Kind k);

// The code as a report prints it: "1", "10", "10.1", "10.1105",
// "10.110505"; a third party's with "-  " (sub-account) or "-" (auxiliary)
// and its number.
std::string printed_code(std::string_view code);

// The row's amounts: before `first` (the opening balance for 1), the
// debits and credits of first..last, the balance after `last`.
struct Amounts {
  Amount before, debits, credits, after;
};
Amounts amounts_of(const table::Table& row, int first, int last);
inline Amounts amounts_of(const table::Table& row, int period) { return amounts_of(row, period, period); }

// Activity through `period`: |opening| plus every debit and credit of the
// months 1..period is not zero. Debits and credits are added, not netted.
bool has_activity(const table::Table& row, int period);

// The posting code a range bound or a ledger key takes for an account part
// of 8 (centre and sub-account) or 10 characters (centre and auxiliary)
// and a third party: "10110505*-  " or "1011050501*-" and the number right
// aligned in ten. `third` blank: ten blanks.
std::string posting_key(std::string_view code, std::string_view third);

// Range tests on codes, compared over the bound's length: a code equals a
// shorter bound when it begins with it, an empty bound matches all.
bool at_least(std::string_view code, std::string_view bound);
bool at_most(std::string_view code, std::string_view bound);
inline bool begins(std::string_view code, std::string_view prefix) {
  return code.substr(0, prefix.size()) == prefix;
}

// "Enero".."Diciembre", "Dic.Cierre"; capitals for the period texts.
std::string month_name_of(int period);

}  // namespace vek::costbudget
