// The chart of accounts kept: what a row of the accounts master has moved,
// the code a query looks for, the changes an operator makes to a row, the
// deletion of a code with everything below it, and the removal of the
// posting rows of third parties that never moved.
//
// A row's movement is what any posting ever left on it, signs ignored:
//
//   |HMSALDOS| + |HMDEBI01| + |HMCRED01| + ... + |HMDEBI13| + |HMCRED13|
//
// so a debit and a credit of 100.00 (balance zero) still count 200.00, and
// so do opening balances of +100 and -100 on two rows of one code.
//
// Every change is checked whole, then written at once under the accounts
// master's file lock (lock, write, unlock): nothing is held while a person
// types, and what was checked before the lock is checked again under it,
// since another workstation may have posted in between.
//
//   catalog::YearMovement year{st().DIRARCEMP, st().CODEMP, st().ANO};
//   if (auto r = catalog::check_account_deletion(master, "1105", year); !r) tell(r.message);
//   else if (confirmed) catalog::delete_accounts(master, "1105", year);
//
// The tables are the caller's, open shared with their first index on the
// code; each call gives the order back and leaves the position to the caller.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/outcome.h"
#include "catalog/year_movement.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::catalog {

// ---- rows of a table keyed on a code ----------------------------------------------
// The table in its first index (the code) for the length of a scope.
class ByCode {
 public:
  explicit ByCode(table::Table& t);
  ~ByCode();
  ByCode(const ByCode&) = delete;
  ByCode& operator=(const ByCode&) = delete;

 private:
  table::Table& t_;
  int order_;
};
// Record numbers of the live rows whose `key_field` begins with `prefix`,
// in key order.
std::vector<uint32_t> rows_under(table::Table& t, std::string_view key_field, std::string_view prefix);
// Marks the rows deleted (inside the caller's write group); the count of them.
Outcome mark_deleted(table::Table& t, const std::vector<uint32_t>& rows);
// Under the file lock: the deletion mark of record `recno` removed.
Outcome recall_row(table::Table& t, uint32_t recno);

// ---- what a row has moved ------------------------------------------------------
// The movement of the current row over periods 1..`last` (the columns of
// the accounts master; the cost centres carry the same ones).
Amount movement_of(const table::Table& row, int last = 13);
// The movement of every live row whose `key_field` begins with `prefix`,
// summed (the table is walked in its first index, on that field).
Amount movement_under(table::Table& t, std::string_view key_field, std::string_view prefix);

// ---- the code of a row -----------------------------------------------------------
// The key a deletion takes: a level row's digits, a posting row's whole
// code. "1105*" -> "1105"; "110505*-   800123456" -> the 20 characters.
std::string deletion_key(std::string_view code);
// The code the query looks for, from the typed code (up to 8 digits) and
// third party number: with third party 0, the digits and "*"; otherwise the
// digits, "*-", two blanks when the typed code is a 6-digit sub-account, and
// the number right-aligned in ten. "1105", 0 -> "1105*"; "110505", 800123456
// -> "110505*-   800123456" (20 wide).
std::string query_code(std::string_view typed, int64_t third_party);

// Which inflation questions F3 asks of a level row.
// A group of classes 4 to 7 without auxiliaries: one counter-account for
// the whole group.
bool asks_group_adjustment(std::string_view code, std::string_view hmn);
// A 4-digit account outside group 34, or a 6-digit sub-account of group 34.
bool asks_account_adjustment(std::string_view code);

// ---- changes of a row (F3) --------------------------------------------------------
// What the operator answered, as copies; unset parts are left as they are.
struct AccountChange {
  std::optional<std::string> name;     // HMCUENTA: a level row's only
  std::optional<std::string> hmi;      // HMI: takes inflation adjustment
  std::optional<std::string> adjust1;  // HMAJUST1: origin sub-account and third party
  std::optional<std::string> adjust2;  // HMAJUST2: counter-account and third party
  // HMAJUST2 of the group's sub-accounts without auxiliaries and of its
  // auxiliaries (a group row's counter-account reaches them all).
  std::optional<std::string> group_adjust;
  // HMC: the cost-centre requirement, changed only while the account has
  // no movement in periods 01-13.
  std::optional<std::string> hmc;
  std::optional<std::string> hmd;  // HMD: third party detailed in balance
};

// Whether an inflation counter-account exists: the sub-account as a level
// row of the master, the third party (up to 5 digits) in `third`.
bool counter_sub_account_exists(table::Table& master, std::string_view sub_account);
bool counter_third_party_exists(table::Table& third, std::string_view number);

// Writes `change` on the row of `code` (exact) under the file lock. Refused
// when the row is gone, a level name is blank or begins with a blank, a
// name is set on a posting row, a counter-account's sub-account no longer
// exists, or
// the cost-centre requirement changes on an account that has moved.
Outcome change_account(table::Table& master, std::string_view code, const AccountChange& change);

// ---- deletion (F5) and idle posting rows (F7) ---------------------------------------
// Refused ("La cuenta no se puede borrar, tiene movimiento.") when any row
// under `key` has movement, or any line of any period of the year names a
// code beginning with `key` (a posting row's key: that code); refused with
// the movement's message when a period file cannot be read.
Outcome check_account_deletion(table::Table& master, std::string_view key, const YearMovement& year);
// The same checks under the file lock, then every row under `key` marked
// deleted (a level row's whole subtree; a posting row itself).
Outcome delete_accounts(table::Table& master, std::string_view key, const YearMovement& year);
// Under the file lock: every posting row without movement that no line of
// the year names is marked deleted; level rows are never touched. The
// count says how many.
Outcome remove_idle_posting_rows(table::Table& master, const YearMovement& year);

}  // namespace vek::catalog
