// Withholding on a journal line. A line on a withholding account (income
// tax withheld 2365, VAT withheld 2367, municipal tax 2368 and the public
// sector's 2436, 2445, 2447, 2448) carries the base on which the tax was
// withheld and the rate, for the certificates and auxiliaries of the third
// parties. The check asks both and accepts them only when base times rate
// gives the line's value within one unit:
//
//   value 35,000.00, base 1,000,000.00, rate 3.5 %   -> accepted, "03.50"
//   value 35,000.00, base 1,000,000.00, rate 3.4 %   -> difference -1,000.00
//   value  6,900.00, base 1,000,000.00, rate 6.9 per mille (2368) -> accepted
//
// The rate is stored as five characters with two decimals ("05.50",
// "19.00"); a rate of 100 or more does not fit and is refused, never stored
// as asterisks.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "catalog/accounts.h"
#include "platform/text/text.h"

namespace vek::entry {

enum class RateBase { Percent, PerMille };

// Amounts at two decimals (as the prompts give them). The check accepts
// base x rate / 100 (or / 1000) - value between -1 and +1, bounds included,
// compared exactly (a difference of 1.000001 is refused).
bool withholding_accepted(const Amount& value, const Amount& base, const Amount& rate, RateBase per);
// That difference rounded to the cent, for the notice.
Amount withholding_difference(const Amount& value, const Amount& base, const Amount& rate,
                              RateBase per);
// The five-character rate text, or nothing for a rate outside 0 .. 99.99
// or with more than two decimals.
std::optional<std::string> rate_text(const Amount& rate);

// ---- the posted lines, as the withholding reports read them -----------------
// A posted rate text is a number ("03.50", " 6.90"); "*****" leaves the line
// out of the withholding reports, and a blank one (a line posted without the
// check) carries no rate. Neither is compared with the value withheld.
//
//   expected_withholding(1,000,000, 3.5, Percent)  ->  35,000
//   expected_withholding(1,000,000, 6.9, PerMille) ->   6,900
inline constexpr std::string_view kLeftOut = "*****";
bool left_out(std::string_view rate_text);
// The number in the text; nothing for "*****", a blank text or one that is
// not a number.
std::optional<Amount> posted_rate(std::string_view rate_text);
// Per mille for the municipal tax accounts (code beginning "2368"), percent
// for every other withholding account.
RateBase rate_base(std::string_view account);
// base x rate / 100 (or / 1000) rounded to whole pesos, halves away from
// zero; exact whatever the size of the base.
Amount expected_withholding(const Amount& base, const Amount& rate, RateBase per);
// The same to the cent, for a value computed on a certificate.
Amount withheld_value(const Amount& base, const Amount& rate, RateBase per);

// The screens whose lines are checked and the checks: catalog/accounts.h
// says which accounts each screen checks.
using catalog::Check;
using catalog::CheckScreen;

}  // namespace vek::entry

namespace vek {

// The checks, on the screen: ask the base and the rate until they give
// VALOR within one unit; then RTE holds the base and RTEP the rate text.
// The base proposed is the last one accepted on this screen (RTEANT); the
// rate starts at 0. After a refusal the cursor goes back to the rate.
void RETEFTE();   // rate in percent
void RETEFTE1();  // rate per mille

// Runs the check that `screen` asks for the line of CODIGO, if any. Either
// way the line's own RTE and RTEP hold only what this line's check set:
// base 0 and a blank rate when there was none.
void withholding_check(entry::CheckScreen screen);

}  // namespace vek
