/*
 * Tells the rows of the accounts master apart by where the asterisk falls in the code, and turns a
 * level into its digit count and a class into its sorting digit, with no state kept.
 */
#include "statements/shape.h"

namespace vek::statements {

bool has_third_party(std::string_view code) {
  for (size_t p = 11; p <= 20; ++p)
    if (at(code, p) != ' ') return true;
  return false;
}

Level shape_of(std::string_view c) {
  if (is_class_title(c)) return Level::Class;
  if (is_group_title(c)) return Level::Group;
  if (is_account_title(c)) return Level::Account;
  if (is_subaccount_title(c)) return Level::SubAccount;
  if (is_auxiliary_title(c)) return Level::Auxiliary;
  if (is_posting(c) || has_third_party(c)) return Level::ThirdParty;
  return Level::Other;
}

int level_width(Level level) {
  switch (level) {
    case Level::Class: return 1;
    case Level::Group: return 2;
    case Level::Account: return 4;
    case Level::SubAccount: return 6;
    case Level::Auxiliary: return 8;
    // ThirdParty and Other have no fixed digits, so a prefix cut to this width is empty.
    default: return 0;
  }
}

char class_order(std::string_view code, bool class0_with_assets) {
  switch (class_digit(code)) {
    case '0': return class0_with_assets ? '1' : '9';
    case '1':
    case '8': return '1';
    case '2':
    case '3':
    case '9': return '2';
    default: return '9';
  }
}

}  // namespace vek::statements
