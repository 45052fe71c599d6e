// The cost-centre balances: six reports of one family over the posted
// cost-centre totals (HS) of the current period, each a row of the member
// table below. They differ in the rows they take, how the user chooses
// what prints, and whether a line shows the balance or four columns
// (previous balance, debits and credits of the period, new balance).
//
//   V96CS01  centres by accounts          level rows       level menu   balance
//   V96CS04  the same with movement       level rows       level menu   four columns
//   V96CS02  centres by sub-accounts      + sub-accounts   code range   balance
//   V96CS05  the same with movement       + sub-accounts   level menu   four columns
//   V96CS03  centres with third parties   every row        code range   balance
//   V96CS07  the same with movement       every row        level menu   four columns
//
// A run: the title, "Continuar", the month's balance checked, the heading
// and output dialog, the rows with activity copied into this workstation's
// VEKBCO (costbudget/centre_work.h), then the selection loop, which may
// print any number of reports from that one copy until "S. Salir". Each
// choice is looked up in the whole work table and prints only the rows it
// selects: no choice narrows the next.
#pragma once
#include <string>

namespace vek::costbudget {

// The level text of a report's heading (NIVEL): "Clase  1", "Total  ".
std::string level_text(int level, const std::string& code);

}  // namespace vek::costbudget
