/*
 * Builds and takes apart the fixed-position text codes of accounts, cost centres, adjustment
 * counter-accounts and periods, with no state beyond a constant table of digit counts. Builders
 * such as posting_code and adjust_code check their input and throw std::invalid_argument. Readers
 * such as third_party_of and centre_of cut by position through part, so a short code yields blanks
 * instead of an error. The period column names go through checked_period, so a field name is put
 * together only for periods 01 to 13.
 */
#include "catalog/codes.h"

#include <stdexcept>

#include "platform/text/text.h"

namespace vek::catalog {
namespace {

// Indexed by level; slot 0 is a filler, so level 3 reads its 4 digits directly.
constexpr int kDigits[] = {0, 1, 2, 4, 6, 8};

// Empty text counts as not digits, which is how adjust_code turns away a blank account.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Characters [from, from + n) of s, blank where s is shorter.
std::string part(std::string_view s, size_t from, size_t n) {
  // Starting from n blanks fixes the result's width, even when from lies past the end of s.
  std::string out(n, ' ');
  for (size_t i = 0; i < n && from + i < s.size(); ++i) out[i] = s[from + i];
  return out;
}

bool blank_from(std::string_view s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] != ' ') return false;
  return true;
}

std::string checked_period(std::string_view mes) {
  if (!valid_period(mes)) throw std::invalid_argument("period outside 01..13: " + std::string(mes));
  return std::string(mes);
}

}  // namespace

int level_digits(int level) { return level >= 1 && level <= kLevels ? kDigits[level] : 0; }

// The search starts at 1 so that the filler in slot 0 cannot match: a length of 0, like 3 or 5,
// gives 0.
int level_for_digits(size_t n) {
  for (int l = 1; l <= kLevels; ++l)
    if (static_cast<size_t>(kDigits[l]) == n) return l;
  return 0;
}

std::string level_code(std::string_view digits) {
  if (!all_digits(digits) || level_for_digits(digits.size()) == 0)
    throw std::invalid_argument("not a level's digits: " + std::string(digits));
  return padr(std::string(digits) + "*", kCodeWidth);
}

std::string third_party_key(std::string_view number) {
  std::string n = trim(number);
  // The length is tested after trimming, so blanks around the number do not count towards the 10.
  if (n.size() > static_cast<size_t>(kThirdPartyWidth))
    throw std::invalid_argument("third party number longer than 10: " + n);
  return padl(n, kThirdPartyWidth);
}

std::string posting_code(std::string_view account, std::string_view third_party) {
  if (!all_digits(account) || (account.size() != 6 && account.size() != 8))
    throw std::invalid_argument("posting rows hang on 6 or 8 digits: " + std::string(account));
  // Eight digits and "*-" fill the 10 account positions exactly; six leave two blanks. Either way
  // the third party starts at position 11.
  return padr(std::string(account) + "*-", kAccountPart) + third_party_key(third_party);
}

int level_of(std::string_view code) {
  size_t star = code.find('*');
  if (star == std::string_view::npos) return 0;
  int level = level_for_digits(star);
  if (level == 0 || !all_digits(code.substr(0, star))) return 0;
  // The blank test is what tells the two kinds of row apart: in "110505*-   800123456" the "-"
  // after the star makes the answer 0.
  return blank_from(code, star + 1) ? level : 0;
}

bool is_level_row(std::string_view code) { return level_of(code) != 0; }

bool is_posting_row(std::string_view code) {
  std::string head = part(code, 0, kAccountPart);
  for (size_t n : {size_t{6}, size_t{8}}) {
    // With 6 digits the "*-" sits at offset 6 and offsets 8 and 9 must be blank; with 8 it sits at
    // offset 8 and nothing is left to test. Positions 11-20 are not looked at.
    if (all_digits(std::string_view(head).substr(0, n)) && head.compare(n, 2, "*-") == 0 &&
        blank_from(std::string_view(head).substr(0, kAccountPart), n + 2))
      return true;
  }
  return false;
}

std::string account_digits(std::string_view code) {
  std::string head = part(code, 0, kAccountPart);
  size_t n = 0;
  while (n < head.size() && head[n] >= '0' && head[n] <= '9') ++n;
  return head.substr(0, n);
}

std::string third_party_of(std::string_view code) {
  return part(code, kAccountPart, kThirdPartyWidth);
}

char class_of(std::string_view code) { return code.empty() ? ' ' : code[0]; }

std::string ancestor_key(std::string_view code, int level) {
  int n = level_digits(level);
  if (n == 0) throw std::invalid_argument("no such level");
  // The result is not padded to 20: "110505*-   800123456" at level 3 gives "1105*".
  return part(code, 0, n) + "*";
}

std::string centre_level_code(std::string_view centre) {
  // Only trailing blanks go, so a stored "0 " becomes "0*" and not "0 *".
  std::string c = rtrim(centre);
  if (c.empty() || c.size() > 2) throw std::invalid_argument("a centre has one or two characters");
  return padr(c + "*", kCentreCodeWidth);
}

std::string centre_row_code(std::string_view centre, std::string_view account_code) {
  return part(centre, 0, 2) + part(account_code, 0, kCodeWidth);
}

std::string centre_of(std::string_view centre_code) { return part(centre_code, 0, 2); }
std::string account_of(std::string_view centre_code) { return part(centre_code, 2, kCodeWidth); }
std::string centre_of_movement(std::string_view hocto) { return part(hocto, 0, 2); }

std::string adjust_code(std::string_view account, std::string_view third_party) {
  std::string a = trim(account);
  std::string t = trim(third_party);
  if (!all_digits(a) || (a.size() != 6 && a.size() != 8))
    throw std::invalid_argument("counter-account must be a sub-account or auxiliary: " + a);
  // The third party may be empty and then leaves its five positions blank; the account may not.
  // Together they make 10 + 5 = 15 characters.
  if (t.size() > 5 || (!t.empty() && !all_digits(t)))
    throw std::invalid_argument("counter-account third party has up to five digits: " + t);
  return padr(a, kAccountPart) + padl(t, 5);
}

std::string adjust_account(std::string_view field) { return trim(part(field, 0, kAccountPart)); }
std::string adjust_third_party(std::string_view field) { return trim(part(field, kAccountPart, 5)); }

bool valid_period(std::string_view mes) {
  if (mes.size() != 2 || !all_digits(mes)) return false;
  // "03" gives 0 * 10 + 3 = 3; "00" and "14" fall outside the range.
  int m = (mes[0] - '0') * 10 + (mes[1] - '0');
  return m >= 1 && m <= 13;
}

std::string period_text(int month) {
  if (month < 1 || month > 13) throw std::invalid_argument("period outside 1..13");
  return strzero(month, 2);
}

std::string voucher_period(std::string_view type, std::string_view mes) {
  // The type is widened to two characters so that the period starts at the third, where period_of
  // reads it: "1" and "03" give "1 03".
  return part(type, 0, 2) + checked_period(mes);
}
std::string voucher_type_of(std::string_view hocompr) { return part(hocompr, 0, 2); }
std::string period_of(std::string_view hocompr) { return part(hocompr, 2, 2); }

std::string debit_column(std::string_view mes) { return "HMDEBI" + checked_period(mes); }
std::string credit_column(std::string_view mes) { return "HMCRED" + checked_period(mes); }
std::string counter_column(std::string_view mes) { return "HTNUM" + checked_period(mes); }
std::string flag_column(std::string_view mes) { return "VEKES" + checked_period(mes); }

}  // namespace vek::catalog
