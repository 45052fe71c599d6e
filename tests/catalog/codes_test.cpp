/*
 * Checks the builders and readers of the fixed-width account, cost centre, adjustment and period
 * codes as plain string functions, with no table or console. Most tests run a list of cases under
 * SCOPED_TRACE, so a failure names the case. Where a code can be built and read, the same case
 * does both, which makes the two sides agree on the layout. Builders given bad parts throw
 * std::invalid_argument, while the tests that classify a row answer 0 or false for text that fits
 * no layout.
 */
#include "catalog/codes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vek::catalog {
namespace {

// The number of digits decides the level: 1, 2, 4, 6 and 8 digits are levels 1 to 5. So 1105 has
// four digits and is level 3, and its code is padded with blanks to 20 characters.
TEST(AccountCodes, LevelRowsCarryTheMarkRightAfterTheirDigits) {
  struct Case {
    const char* digits;
    const char* code;
    int level;
  } cases[] = {
      {"1", "1*                  ", 1},
      {"11", "11*                 ", 2},
      {"1105", "1105*               ", 3},
      {"110505", "110505*             ", 4},
      {"11050501", "11050501*           ", 5},
      {"0", "0*                  ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(level_code(c.digits), c.code);
    EXPECT_EQ(level_of(c.code), c.level);
    EXPECT_TRUE(is_level_row(c.code));
    EXPECT_FALSE(is_posting_row(c.code));
    EXPECT_EQ(account_digits(c.code), c.digits);
  }
  // Lengths 0, 3, 5, 7 and 9 fall between the levels; 11A5 has a valid length but holds a letter.
  for (const char* bad : {"", "110", "11050", "1105050", "110505011", "11A5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(level_code(bad), std::invalid_argument);
  }
}

// The third party is right-aligned in ten positions. With 110505 the `*-` ends at position 8 and
// two blanks fill up to 10; with eight digits it ends at 10 exactly, so the third party starts at
// 11 in both.
TEST(AccountCodes, PostingRowsPutTheThirdPartyInPositions11To20) {
  struct Case {
    const char* account;
    const char* third;
    const char* code;
  } cases[] = {
      {"110505", "800123456", "110505*-   800123456"},
      {"11050501", "800123456", "11050501*- 800123456"},
      {"236540", "7", "236540*-           7"},
      {"236540", "1234567890", "236540*-  1234567890"},
      {"236540", "", "236540*-            "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string code = posting_code(c.account, c.third);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(code.size(), 20u);
    EXPECT_TRUE(is_posting_row(code));
    EXPECT_FALSE(is_level_row(code));
    EXPECT_EQ(level_of(code), 0);
    EXPECT_EQ(account_digits(code), c.account);
    // The reader returns the ten positions with their blanks, so it is compared with the padded
    // key and not with the text typed.
    EXPECT_EQ(third_party_of(code), third_party_key(c.third));
  }
  // Four digits are too few for a posting row, and eleven characters overflow the ten positions.
  EXPECT_THROW(posting_code("1105", "1"), std::invalid_argument);
  EXPECT_THROW(posting_code("110505", "12345678901"), std::invalid_argument);
}

TEST(AccountCodes, TellsLevelRowsFromPostingRowsAndJunk) {
  struct Case {
    const char* code;
    int level;
    bool posting;
  } cases[] = {
      {"110505*", 4, false},  // short: missing positions are blanks
      {"110505*-   800123456", 0, true},
      {"110505* x", 0, false},  // something after the mark
      {"1105*-", 0, false},     // posting rows hang on 6 or 8 digits
      {"110505*-X ", 0, false},
      {"ABCDEF*-  ", 0, false},
      {"", 0, false},
      {"*", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(level_of(c.code), c.level);
    EXPECT_EQ(is_posting_row(c.code), c.posting);
  }
}

TEST(AccountCodes, AncestorKeysAndClass) {
  std::string code = posting_code("11050501", "9");
  EXPECT_EQ(ancestor_key(code, 1), "1*");
  EXPECT_EQ(ancestor_key(code, 2), "11*");
  EXPECT_EQ(ancestor_key(code, 3), "1105*");
  EXPECT_EQ(ancestor_key(code, 4), "110505*");
  EXPECT_EQ(ancestor_key(code, 5), "11050501*");
  // The two characters taken for level 2 already include the mark, and a second one is added. A
  // level below the row's own gives this key instead of throwing.
  EXPECT_EQ(ancestor_key("1*", 2), "1**");  // matches no row, as the statements rely on
  EXPECT_EQ(class_of(code), '1');
  EXPECT_THROW(ancestor_key(code, 6), std::invalid_argument);
}

// The centre goes before a 20-character account code, so a full row has 22.
TEST(CostCentreCodes, CentreThenAccountCode) {
  EXPECT_EQ(centre_level_code("0"), "0*" + std::string(20, ' '));
  EXPECT_EQ(centre_level_code("07"), "07*" + std::string(19, ' '));
  EXPECT_THROW(centre_level_code(""), std::invalid_argument);
  EXPECT_THROW(centre_level_code("123"), std::invalid_argument);

  std::string row = centre_row_code("07", posting_code("513505", "800123456"));
  EXPECT_EQ(row, "07513505*-   800123456");
  EXPECT_EQ(row.size(), 22u);
  EXPECT_EQ(centre_of(row), "07");
  EXPECT_EQ(account_of(row), posting_code("513505", "800123456"));
  // substr counts from 0, so 12 is position 13: the two characters of the centre move the third
  // party on from 11.
  EXPECT_EQ(row.substr(12, 10), " 800123456");  // third party in positions 13-22
  EXPECT_EQ(centre_row_code("07", "5135*"), "075135*" + std::string(15, ' '));
  EXPECT_EQ(centre_of_movement("07A   "), "07");
}

// The field has 15 positions: 470505, seven blanks and 12 make 6 + 7 + 2. Unlike third_party_of,
// adjust_third_party returns the text without its padding.
TEST(AdjustmentCodes, SubAccountLeftThirdPartyRight) {
  struct Case {
    const char* account;
    const char* third;
    const char* field;
  } cases[] = {
      {"470505", "12", "470505       12"},
      {"47050501", "99999", "47050501  99999"},
      {"470505", "", "470505         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string f = adjust_code(c.account, c.third);
    EXPECT_EQ(f, c.field);
    EXPECT_EQ(f.size(), 15u);
    EXPECT_EQ(adjust_account(f), c.account);
    EXPECT_EQ(adjust_third_party(f), c.third);
  }
  EXPECT_THROW(adjust_code("4705", "1"), std::invalid_argument);
  EXPECT_THROW(adjust_code("470505", "123456"), std::invalid_argument);
  EXPECT_THROW(adjust_code("470505", "12A"), std::invalid_argument);
}

TEST(PeriodCodes, VoucherTypePlusPeriodAndColumns) {
  EXPECT_EQ(voucher_period("01", "03"), "0103");
  EXPECT_EQ(voucher_period("15", "13"), "1513");
  EXPECT_EQ(voucher_type_of("0513"), "05");
  EXPECT_EQ(period_of("0513"), "13");
  EXPECT_EQ(debit_column("01"), "HMDEBI01");
  EXPECT_EQ(credit_column("13"), "HMCRED13");
  EXPECT_EQ(counter_column("09"), "HTNUM09");
  EXPECT_EQ(flag_column("12"), "VEKES12");
  EXPECT_EQ(period_text(1), "01");
  EXPECT_EQ(period_text(13), "13");
  // A period is exactly two digits from 01 to 13. A bare 1 is refused as text; period_text is what
  // adds the zero, from a number.
  for (const char* bad : {"00", "14", "1", "001", "ab", "", " 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(valid_period(bad));
    EXPECT_THROW(debit_column(bad), std::invalid_argument);
    EXPECT_THROW(voucher_period("01", bad), std::invalid_argument);
  }
  EXPECT_THROW(period_text(0), std::invalid_argument);
  EXPECT_THROW(period_text(14), std::invalid_argument);
}

}  // namespace
}  // namespace vek::catalog
