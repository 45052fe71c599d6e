// The balance accumulator: an account's cumulative balance to the current
// period, from the month columns of the accounts master (the cost-centre
// table carries the same columns, so its rows are summed alike).
//
// Balances are debit-positive: the opening balance plus the debits minus the
// credits; a credit balance is negative. With MES "03":
//
//   SUM[3]  = HMSALDOS + HMDEBI01 - HMCRED01 + ... + HMDEBI03 - HMCRED03
//   SUMA[3] = the same sum stopping after period 02 (for "01": HMSALDOS)
//
// Period "13" is the December closing and includes its own columns.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace vek {

// 1..13 for "01".."13", 0 for anything else.
int period_number(const std::string& mes);

// The balances of a row whose month columns `field` reads (HMSALDOS,
// HMDEBI01, HMCRED01...): before period m and through it.
struct PeriodBalance {
  Amount before, through;
};
PeriodBalance period_balance(const std::function<Amount(std::string_view field)>& field, int m);

// Reads the current row of the selected table and MES; sets SUM[m] and
// SUMA[m] for the period m of MES and leaves every other pair alone. Does
// nothing when MES is not a period "01".."13" or no table is selected.
void SUMCTAS();

}  // namespace vek
