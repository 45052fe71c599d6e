// The balance checks of the chart and the third parties in name order.
// Balances are debit-positive: in balanced books each level of the chart
// (class, group, account, sub-account title rows) sums to zero, and a
// period's debits equal its credits on every level and in the movement.
//
//   V96CON1   opening balances, level by level
//   V96CON2   the current period: the levels against the month's movement
//   V96CON3   the year, period by period (SUMCONS over the class rows)
//   V96CON4   the third parties browsed in name order
//
// They only read and report; nothing is corrected.
#pragma once

namespace vek {

void V96CON1();
void V96CON2();
void V96CON3();
void V96CON4();
// One period of V96CON3: for the period MES, over the class rows of the
// accounts master (selected under HMAE), SUMA[1] := the opening balances
// and MD[m], MC[m] := the period's debits and credits.
void SUMCONS();

}  // namespace vek
