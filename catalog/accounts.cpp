/*
 * Classifies account codes by comparing their leading digits with fixed prefixes, and keeps no
 * state. The yes/no questions use begins directly, while withholding_check picks prefix lists by
 * screen and goes through any_of and matches, where "2436" has an exception. So a 243627 code
 * passes keeps_withholding yet gets no check on some screens.
 */
#include "catalog/accounts.h"

#include <initializer_list>

namespace vek::catalog {
namespace {

// substr stops at the end of the code, so a code shorter than the prefix compares unequal instead
// of failing.
bool begins(std::string_view code, std::string_view prefix) { return code.substr(0, prefix.size()) == prefix; }

// A prefix of a screen's list; "2436" leaves out 243627.
bool matches(std::string_view code, std::string_view prefix) {
  if (!begins(code, prefix)) return false;
  return prefix != "2436" || !begins(code, "243627");
}

bool any_of(std::string_view code, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes)
    if (matches(code, p)) return true;
  return false;
}

}  // namespace

bool is_bank(std::string_view code) { return begins(code, "1110") || begins(code, "1120"); }

bool crosses_open_invoices(std::string_view code) {
  return begins(code, "1305") || begins(code, "1345") || begins(code, "9185");
}

bool keeps_withholding(std::string_view code) {
  for (std::string_view p : {"2365", "2367", "2368", "2436", "2437", "2445", "2447", "2448"})
    if (begins(code, p)) return true;
  return false;
}

bool shows_withholding(std::string_view code) {
  return begins(code, "2365") || begins(code, "2367") || begins(code, "2368");
}

Check withholding_check(CheckScreen screen, std::string_view code) {
  // Percent is tried first. For "24362701" on CashReceipts, "2436" declines it and "243627" then
  // gives PerMille; on Invoices the per-mille list is empty, so the result is None.
  auto pick = [&](std::initializer_list<std::string_view> percent, std::initializer_list<std::string_view> per_mille) {
    if (any_of(code, percent)) return Check::Percent;
    if (any_of(code, per_mille)) return Check::PerMille;
    return Check::None;
  };
  switch (screen) {
    case CheckScreen::Invoices:
      return pick({"2365", "2367", "2445", "2447", "2436"}, {});
    case CheckScreen::CashReceipts:
    case CheckScreen::Various:
      return pick({"2365", "2367", "2436"}, {"2368", "243627"});
    case CheckScreen::BankDeposits:
    case CheckScreen::BankNotes:
      return pick({"2436"}, {"243627"});
    case CheckScreen::Disbursements:
    case CheckScreen::Payables:
    case CheckScreen::Corrections:
      return pick({"2365", "2367", "2445", "2447", "2436"}, {"2368", "2448", "243627"});
    case CheckScreen::ReceiptDocument:
    case CheckScreen::DisbursementDocument:
      return pick({"2365", "2367"}, {"2368"});
  }
  // Reached only by a value outside the enumerators, as every case returns.
  return Check::None;
}

}  // namespace vek::catalog
