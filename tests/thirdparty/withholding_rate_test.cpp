// The withholding reports' arithmetic on a posted line: the rate read from
// its text and the value base x rate gives, per mille for the municipal
// tax and percent otherwise, exact for any base.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entry/withholding.h"

namespace vek::entry {
namespace {

TEST(PostedWithholding, ExpectedValueByAccountAndRate) {
  struct Case {
    const char* account;
    const char* base;
    const char* rate;
    const char* whole;  // expected_withholding
    const char* cents;  // withheld_value
  };
  const Case cases[] = {
      {"236840", "1000000", "06.90", "6900", "6900.00"},      // per mille
      {"236540", "1000000", "03.50", "35000", "35000.00"},    // percent
      {"236540", "1000000", " 3.50", "35000", "35000.00"},    // a blank for the leading zero
      {"236805", "1000", "09.66", "10", "9.66"},               // 9.66 rounds up
      {"236540", "150", "03.00", "5", "4.50"},                 // a half goes away from zero
      {"236540", "-150", "03.00", "-5", "-4.50"},              // so does a reversal's
      {"236540", "0", "11.00", "0", "0.00"},
      {"244805", "1000000", "06.90", "69000", "69000.00"},    // 2448 is percent by its code
      {"236540", "99999999999999.99", "99.99", "99990000000000", "99989999999999.99"},  // base x rate passes 64 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.account) + " " + c.base + " x " + c.rate);
    const std::optional<Amount> rate = posted_rate(c.rate);
    ASSERT_TRUE(rate);
    EXPECT_EQ(expected_withholding(Amount::parse(c.base), *rate, rate_base(c.account)), Amount::parse(c.whole));
    EXPECT_EQ(withheld_value(Amount::parse(c.base), *rate, rate_base(c.account)), Amount::parse(c.cents));
  }
}

TEST(PostedWithholding, TextsWithoutARateAreNotCompared) {
  for (const char* text : {"*****", "     ", "", "ABCDE", "-1.00"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(posted_rate(text));
  }
  EXPECT_TRUE(left_out("*****"));
  EXPECT_FALSE(left_out("     "));
  EXPECT_EQ(*posted_rate("00.00"), Amount());
}

}  // namespace
}  // namespace vek::entry
