// Row shapes: how a statement tells the rows of the accounts master apart by
// their code alone. A level's title row carries "*" right after its digits,
// a posting row "*-" after a 6- or 8-digit account and the third party's
// number in positions 11-20:
//
//   "1*"                    class title        (position 2 is "*")
//   "11*"                   group title        (position 3)
//   "1105*"                 account title      (position 5)
//   "110505*"               sub-account title  (positions 7-8 "* ")
//   "11050501*"             auxiliary title    (positions 9-10 "* ")
//   "110505*-   800123456"  posting row with a third party
//
// Positions here are the program's, counted from 1; a code shorter than a
// position reads blanks there. Class tests look at the first character only.
#pragma once
#include <string>
#include <string_view>

namespace vek::statements {

// The character at position `pos` (1-based), blank beyond the end.
inline char at(std::string_view code, size_t pos) {
  return pos >= 1 && pos <= code.size() ? code[pos - 1] : ' ';
}

inline bool is_class_title(std::string_view c) { return at(c, 2) == '*'; }
inline bool is_group_title(std::string_view c) { return at(c, 3) == '*'; }
inline bool is_account_title(std::string_view c) { return at(c, 5) == '*'; }
// Sub-account and auxiliary titles without a third party ("* ").
inline bool is_subaccount_title(std::string_view c) { return at(c, 7) == '*' && at(c, 8) == ' '; }
inline bool is_auxiliary_title(std::string_view c) { return at(c, 9) == '*' && at(c, 10) == ' '; }
inline bool is_posting(std::string_view c) {
  return (at(c, 7) == '*' && at(c, 8) == '-') || (at(c, 9) == '*' && at(c, 10) == '-');
}
bool has_third_party(std::string_view code);  // positions 11-20 not blank

// Levels of the chart as the statements name them. ThirdParty is a posting
// row: the account's row for one third party (the number may be blank for
// an account kept without third parties).
enum class Level { Class = 1, Group, Account, SubAccount, Auxiliary, ThirdParty, Other };
// The row's level by its shape, titles first; a code of no known shape is
// Other.
Level shape_of(std::string_view code);

// Digits of a level's code (1, 2, 4, 6, 8).
int level_width(Level level);

// The class digit as the class tests read it.
inline char class_digit(std::string_view code) { return at(code, 1); }
inline bool class_in(std::string_view code, char lo, char hi) {
  const char c = class_digit(code);
  return c >= lo && c <= hi;
}

// The class-order digit: "1" for classes 0, 1 and 8, "2" for 2, 3 and 9,
// "9" for the rest. The statements on the shared monthly table leave
// class 0 at "9" (`class0_with_assets` false).
char class_order(std::string_view code, bool class0_with_assets = true);

}  // namespace vek::statements
