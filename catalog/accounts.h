// Families of accounts the program knows by the first digits of their
// code. The official charts fix these numbers, so every screen and report
// asks here rather than spelling the digits out again:
//
//   1110, 1120          banks (current and savings accounts)
//   1305, 1345, 9185    receivables whose cash receipts cross open invoices
//   2365 .. 2448        withholdings: income tax (2365), VAT (2367), the
//                       municipal tax (2368) and the public sector's 2436,
//                       2437, 2445, 2447, 2448; their lines keep the base
//                       and the rate of the tax withheld
//
//   catalog::is_bank("111005*-   860000001")                          // true
//   catalog::keeps_withholding("236540*-   800123456")                // true
//   catalog::withholding_check(CheckScreen::CashReceipts, "236801")   // PerMille
//
// Codes are read in any form (bare digits, level or posting row): only
// their first digits count.
#pragma once
#include <string_view>

namespace vek::catalog {

// Bank accounts: 1110 and 1120.
bool is_bank(std::string_view code);
// Receivables a cash receipt crosses with the third party's open invoices.
bool crosses_open_invoices(std::string_view code);

// Lines whose movement record keeps the withholding base and rate
// (HORTE, HORTEP): 2365, 2367, 2368, 2436, 2437, 2445, 2447, 2448.
bool keeps_withholding(std::string_view code);
// Lines whose display shows the base and rate: 2365, 2367, 2368.
bool shows_withholding(std::string_view code);

// The screens that check a line's withholding, each with its own accounts.
enum class CheckScreen {
  Invoices,              // type 01
  CashReceipts,          // 02
  BankDeposits,          // 03
  Disbursements,         // 04
  BankNotes,             // 05
  Payables,              // 06
  Various,               // 08 to 99
  ReceiptDocument,       // the cash-receipt document
  DisbursementDocument,  // the disbursement document
  Corrections            // the correction of a line
};
// The check a line gets: the rate in percent, per mille (2368 and the
// public sector's 2448 and 243627), or none.
enum class Check { None, Percent, PerMille };
// "2436" in a screen's list stands for the codes beginning 2436 but not
// 243627, which the per-mille lists name on their own.
Check withholding_check(CheckScreen screen, std::string_view code);

}  // namespace vek::catalog
