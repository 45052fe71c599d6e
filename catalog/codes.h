// The codes every table of a company-year is keyed on.
//
// Account code (HMCODIGO, HOCODIGO), 20 characters. The chart has five
// levels of 1, 2, 4, 6 and 8 digits: class, group, account, sub-account and
// auxiliary. A level row holds the digits and "*"; a posting row (one per
// account and third party) holds a 6- or 8-digit account, "*-" and, in
// positions 11-20, the third party's number right-aligned:
//
//   "1105*"                  level row of account 1105 (CAJA)
//   "110505*"                level row of sub-account 110505
//   "110505*-   800123456"   posting row of 110505 for third party 800123456
//   "11050501*- 800123456"   posting row of auxiliary 11050501
//
// Cost-centre code (HSCODIGO), 22 characters: the centre's two characters
// and an account code. Voucher type plus period (HOCOMPR): "01" + "03".
// Period columns are fields named by the period: HMDEBI03, HMCRED03, HTNUM03.
#pragma once
#include <string>
#include <string_view>

namespace vek::catalog {

inline constexpr int kCodeWidth = 20;        // HMCODIGO
inline constexpr int kAccountPart = 10;      // positions 1-10
inline constexpr int kThirdPartyWidth = 10;  // positions 11-20
inline constexpr int kCentreCodeWidth = 22;  // HSCODIGO
inline constexpr int kAdjustWidth = 15;      // HMAJUST1, HMAJUST2
inline constexpr int kLevels = 5;

// Digits of level 1..5 (1, 2, 4, 6, 8); 0 for any other level.
int level_digits(int level);
// The level whose digit count is n (1 for 1 ... 5 for 8), 0 when none.
int level_for_digits(size_t n);

// A level row's code: the digits, "*", blanks to 20. The digits must be a
// level's count of decimal digits (std::invalid_argument otherwise).
std::string level_code(std::string_view digits);
// A posting row's code for a 6- or 8-digit account and a third party's
// number (up to 10 characters, right-aligned).
std::string posting_code(std::string_view account, std::string_view third_party);
// The third party's number as stored: right-aligned in 10 characters.
std::string third_party_key(std::string_view number);

// Reading codes (any width; missing positions count as blanks).
int level_of(std::string_view code);        // 1..5 for a level row, else 0
bool is_level_row(std::string_view code);
bool is_posting_row(std::string_view code);
std::string account_digits(std::string_view code);  // "110505" of either row
std::string third_party_of(std::string_view code);  // positions 11-20
char class_of(std::string_view code);               // first character
// A level's title key of a code, as the statements build it: the first
// 1, 2, 4, 6 or 8 characters followed by "*" ("1105*" for level 3).
std::string ancestor_key(std::string_view code, int level);

// Cost centres. The centre's own level rows: one digit or two characters
// followed by "*" ("0*", "07*"); rows below it: the centre's two characters
// followed by an account level or posting code.
std::string centre_level_code(std::string_view centre);
std::string centre_row_code(std::string_view centre, std::string_view account_code);
std::string centre_of(std::string_view centre_code);   // positions 1-2
std::string account_of(std::string_view centre_code);  // positions 3-22
// The movement's cost centre HOCTO (6 characters): its first two select it.
std::string centre_of_movement(std::string_view hocto);

// Inflation-adjustment counter-account (HMAJUST1/HMAJUST2): a sub-account
// or auxiliary left-aligned in 10, a third party of up to five digits
// right-aligned in 5.
std::string adjust_code(std::string_view account, std::string_view third_party);
std::string adjust_account(std::string_view field);      // trimmed positions 1-10
std::string adjust_third_party(std::string_view field);  // trimmed positions 11-15

// Periods: "01".."12" and "13", the December closing.
bool valid_period(std::string_view mes);
std::string period_text(int month);  // 1 -> "01"; std::invalid_argument out of 1..13

// HOCOMPR: voucher type (2) and the period of the file the line lies in.
std::string voucher_period(std::string_view type, std::string_view mes);
std::string voucher_type_of(std::string_view hocompr);
std::string period_of(std::string_view hocompr);

// Period columns; std::invalid_argument for a period outside 01..13.
std::string debit_column(std::string_view mes);    // "HMDEBI" + mes
std::string credit_column(std::string_view mes);   // "HMCRED" + mes
std::string counter_column(std::string_view mes);  // "HTNUM" + mes
std::string flag_column(std::string_view mes);     // "VEKES" + mes (HE)

}  // namespace vek::catalog
