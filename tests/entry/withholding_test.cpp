// The withholding checks: the arithmetic and its tolerance, the rate text,
// which accounts each screen checks, and the box that asks base and rate.
#include "entry/withholding.h"

#include <gtest/gtest.h>

#include "entry/voucher_date.h"
#include "shell/state.h"
#include "tests/shell/screen_fixture.h"

namespace vek::test {
namespace {

using entry::Check;
using entry::CheckScreen;
using entry::RateBase;

Amount A(const char* text) { return Amount::parse(text); }

// The difference is base times rate, over 100 or 1,000, less the value: 1,000,000 at 3.4 % gives
// 34,000, which against 35,000 is -1,000. A positive figure means the value was typed too low. Up
// to one unit either way passes.
TEST(Withholding, BaseTimesRateMustGiveTheValueWithinOneUnit) {
  struct Case {
    const char* value;
    const char* base;
    const char* rate;
    RateBase per;
    const char* difference;
    bool accepted;
  };
  const Case cases[] = {
      {"35000.00", "1000000.00", "3.5", RateBase::Percent, "0", true},
      {"35000.00", "1000000.00", "3.4", RateBase::Percent, "-1000", false},
      {"10000.00", "1000000.00", "1.0", RateBase::PerMille, "-9000", false},
      {"10000.00", "1000000.00", "10", RateBase::PerMille, "0", true},
      {"6900.00", "1000000.00", "6.9", RateBase::PerMille, "0", true},
      {"100.40", "100.00", "100", RateBase::Percent, "-0.40", true},
      // The bounds: exactly one unit either way is accepted, a cent more is not.
      {"36.00", "1000.00", "3.5", RateBase::Percent, "-1", true},
      {"34.00", "1000.00", "3.5", RateBase::Percent, "1", true},
      {"36.01", "1000.00", "3.5", RateBase::Percent, "-1.01", false},
      {"33.99", "1000.00", "3.5", RateBase::Percent, "1.01", false},
      {"1.00", "0", "0", RateBase::Percent, "-1", true},
      {"1.01", "0", "0", RateBase::PerMille, "-1.01", false},
      // Exact below the cent: 1.0001 is one unit too many, though it shows
      // as 1.00.
      {"0.00", "999.99", "0.01", RateBase::PerMille, "0.01", true},
      {"0.00", "10000.01", "0.01", RateBase::Percent, "1.00", false},
      {"0.00", "100000.00", "0.01", RateBase::PerMille, "1.00", true},
      // The widest base and rate the prompts take.
      {"999999999999.99", "999999999999.99", "999.99", RateBase::Percent, "8999899999999.91", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.base + " " + c.rate);
    // Difference and verdict are asked separately because the difference comes back rounded to the
    // cent while the verdict uses the exact product. With a value of 0, 10,000.01 at 0.01 % and
    // 100,000.00 at 0.01 per mille both show 1.00, yet only the second is accepted.
    const Amount diff = entry::withholding_difference(A(c.value), A(c.base), A(c.rate), c.per);
    EXPECT_EQ(diff, A(c.difference)) << diff.str();
    EXPECT_EQ(entry::withholding_accepted(A(c.value), A(c.base), A(c.rate), c.per), c.accepted);
  }
}

// The text is two digits, a point and two decimals, padded with zeros on the left: 5.5 becomes
// 05.50. A rate that does not fit gives no text: 100 and above, negatives, and 3.456, which is
// refused rather than rounded.
TEST(Withholding, TheRateTextHasFiveCharactersOrIsRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"5.5", "05.50"}, {"3.5", "03.50"}, {"19", "19.00"}, {"10", "10.00"},
      {"0", "00.00"},   {"99.99", "99.99"}, {"100", nullptr}, {"999.99", nullptr},
      {"-1", nullptr},  {"3.456", nullptr},
  };
  for (const auto& [rate, text] : cases) {
    SCOPED_TRACE(rate);
    std::optional<std::string> got = entry::rate_text(A(rate));
    if (text) {
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, text);
    } else {
      // The message is evaluated only when the expectation fails, so an empty result is not
      // dereferenced here.
      EXPECT_FALSE(got) << *got;
    }
  }
}

// The same account may be checked on one screen and not on another: 236801 is per mille on cash
// receipts and payables but has no check on invoices. A code may carry its third party (236540*-
// 800123456) or extra digits (24362701) and still be recognised.
TEST(Withholding, EachScreenChecksItsOwnAccounts) {
  struct Case {
    CheckScreen screen;
    const char* code;
    Check check;
  };
  const Case cases[] = {
      {CheckScreen::Invoices, "236540*-   800123456", Check::Percent},
      {CheckScreen::Invoices, "244505", Check::Percent},
      {CheckScreen::Invoices, "243605", Check::Percent},
      {CheckScreen::Invoices, "243627", Check::None},
      {CheckScreen::Invoices, "236801", Check::None},  // no per-mille check on invoices
      {CheckScreen::CashReceipts, "236801", Check::PerMille},
      {CheckScreen::CashReceipts, "243627", Check::PerMille},
      {CheckScreen::CashReceipts, "244505", Check::None},
      {CheckScreen::BankDeposits, "236540", Check::None},
      {CheckScreen::BankDeposits, "243610", Check::Percent},
      {CheckScreen::BankNotes, "24362701", Check::PerMille},
      {CheckScreen::Disbursements, "244805", Check::PerMille},
      {CheckScreen::Disbursements, "244705", Check::Percent},
      {CheckScreen::Payables, "236801", Check::PerMille},
      {CheckScreen::Various, "236701", Check::Percent},
      {CheckScreen::Various, "244805", Check::None},
      {CheckScreen::ReceiptDocument, "243605", Check::None},
      {CheckScreen::DisbursementDocument, "236801", Check::PerMille},
      {CheckScreen::Corrections, "243627", Check::PerMille},
      {CheckScreen::Corrections, "243605", Check::Percent},
      {CheckScreen::Corrections, "110505", Check::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The trace names only the code, and codes repeat across screens, so the screen's number is
    // what tells the failing row.
    EXPECT_EQ(catalog::withholding_check(c.screen, c.code), c.check) << static_cast<int>(c.screen);
  }
  // This question takes no screen: it depends on the account code alone.
  EXPECT_TRUE(catalog::keeps_withholding("243705*-   800123456"));
  EXPECT_FALSE(catalog::keeps_withholding("240805"));
}

// Runs the box on scripted keys. Value, base and rate travel through the shared state st(): VALOR
// goes in, RTE and RTEP come out and stay there for the next check of the same test.
class WithholdingBox : public ScreenTest {
 protected:
  // Runs a routine that must finish with exactly these keys. One key too few raises
  // KeyScriptEnded, reported as a failure with its text; one too many is caught by the pending
  // count. Tests that want to stop at a prompt call the routine directly instead.
  void check(void (*routine)(), const char* value, std::string_view keys) {
    st().VALOR = A(value);
    mc.keys(keys);
    try {
      routine();
    } catch (const KeyScriptEnded& e) {
      FAIL() << "waited for a key the script does not have:\n" << e.what();
    }
    EXPECT_EQ(mc.keys_pending(), 0u) << screen();
  }
  // Looks row by row, so a text broken over two rows is not found.
  bool shows(const std::string& text) const {
    for (int r = 0; r < kRows; ++r)
      if (mc.row_text(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(WithholdingBox, AsksAgainUntilTheValuesAgreeAndStoresTheRateText) {
  // 3.4 % of 1,000,000 misses 35,000 by 1,000: the notice, then the typed
  // base is proposed and the rate corrected.
  st().VALOR = A("35000");
  mc.keys("1000000{Enter}3.4{Enter}");
  // The script runs out when the box asks again, and the exception leaves the screen as it stood
  // at that second prompt, for the checks below.
  EXPECT_THROW(RETEFTE(), KeyScriptEnded);
  EXPECT_TRUE(shows("Error diferencia")) << screen();
  EXPECT_NE(mc.row_text(19).find("$      -1,000.00"), std::string::npos) << screen();
  EXPECT_TRUE(shows("Retención Base:")) << screen();
}

TEST_F(WithholdingBox, AcceptedValuesReachTheLineAndTheBaseIsProposedNext) {
  // The first pair is refused. The bare Enter then takes the proposed base, and 3.5 % of 1,000,000
  // gives exactly 35,000.
  check(RETEFTE, "35000", "1000000{Enter}3.4{Enter}{Enter}3.5{Enter}");
  EXPECT_EQ(st().RTE, A("1000000"));
  EXPECT_EQ(st().RTEP, "03.50");
  // The next check proposes the base and starts the rate at 0.
  check(RETEFTE1, "6900", "{Enter}6.9{Enter}");
  EXPECT_EQ(st().RTE, A("1000000"));
  EXPECT_EQ(st().RTEP, "06.90");
}

// At 1 per mille the base gives 1,000 against 10,000, so the box asks again; 10 per mille gives
// the 10,000. Read as a percentage, the first rate would already have passed.
TEST_F(WithholdingBox, PerMilleCheckDividesByAThousand) {
  check(RETEFTE1, "10000", "1000000{Enter}1{Enter}{Enter}10{Enter}");
  EXPECT_EQ(st().RTEP, "10.00");
  EXPECT_EQ(mc.tones().size(), 4u);  // one acknowledge
}

// A rate of 100 or more would be stored as "*****", which drops the line
// from every withholding report without a word: it is refused instead.
TEST_F(WithholdingBox, ARateOfAHundredIsRefusedNotStoredAsAsterisks) {
  // 100 % of 100 is only 0.40 away from 100.40, inside the tolerance, so the refusal can come from
  // nothing but the rate.
  mc.keys("100{Enter}100{Enter}");
  st().VALOR = A("100.40");
  EXPECT_THROW(RETEFTE(), KeyScriptEnded);
  EXPECT_TRUE(shows("Tasa no admitida")) << screen();
  EXPECT_TRUE(st().RTE.is_zero());
  while (mc.keys_pending()) mc.poll_key();
  // After the same refusal, Enter takes the proposed base and Up goes back from the rate to it.
  // The new pair agrees: 10 % of 1,004 is 100.40.
  check(RETEFTE, "100.40", "100{Enter}100{Enter}{Enter}{Up}1004{Enter}10{Enter}");
  EXPECT_EQ(st().RTE, A("1004"));
  EXPECT_EQ(st().RTEP, "10.00");
}

TEST_F(WithholdingBox, ALineWithoutCheckCarriesNoBaseNorRate) {
  // Figures left by an earlier line. They must be cleared when the account has no check on this
  // screen, or this line would carry them; RTEP is cleared to five blanks, the width of a rate
  // text.
  st().RTE = A("5000");
  st().RTEP = "19.00";
  st().CODIGO = "236801*-   800123456";
  // The lambda captures nothing, so it converts to the plain function pointer that check() takes.
  // The empty script also proves that no box opens: a wait for a key would fail the test.
  check([] { withholding_check(CheckScreen::Invoices); }, "1000", "");
  EXPECT_TRUE(st().RTE.is_zero());
  EXPECT_EQ(st().RTEP, "     ");
  st().CODIGO = "236801*-   800123456";
  check([] { withholding_check(CheckScreen::Payables); }, "6900", "1000000{Enter}6.9{Enter}");
  EXPECT_EQ(st().RTEP, "06.90");
  EXPECT_EQ(mc.row_text(15).find("Retenci"), std::string::npos) << "the box is put back\n" << screen();
}

// ---- the voucher date ---------------------------------------------------------

TEST(VoucherDate, DaysOfThePeriod) {
  // Month and year come as two-digit texts. Year 00 has a 29 February, so it is read as 2000 and
  // not 1900, which was no leap year. Day 0 is refused, and so is a month 13.
  struct Case {
    const char* mes;
    const char* ano;
    int day;
    bool valid;
  };
  const Case cases[] = {
      {"02", "24", 29, true},  {"02", "25", 29, false}, {"02", "25", 28, true},
      {"02", "25", 0, false},  {"02", "00", 29, true},  {"02", "90", 29, false},
      {"04", "26", 31, false}, {"04", "26", 30, true},  {"01", "26", 31, true},
      {"12", "26", 32, false}, {"07", "26", 0, false},  {"13", "26", 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(entry::valid_day(c.mes, c.ano, c.day), c.valid) << c.mes << "/" << c.ano << " " << c.day;
}

TEST_F(WithholdingBox, FechasAsksTheDayUntilItBelongsToThePeriod) {
  State& s = st();
  s.MES = "02";
  s.ANO = "25";
  s.OFECHA = Date::ymd(2025, 2, 1);
  // February 2025 refuses 29 and then 00, and takes 28. Home goes back to the start of the field
  // before each new try. The value "0" only fills VALOR, which this test does not look at.
  check(FECHAS, "0", "29{Enter}{Home}00{Enter}{Home}28{Enter}");
  EXPECT_EQ(s.DIA, 28);
  // Only 16 columns are read, hence the year cut short.
  EXPECT_EQ(mc.text_at(6, 47, 16), "Fecha:Feb 28/202") << screen();
  s.MES = "02";
  s.ANO = "24";
  s.OFECHA = Date::ymd(2024, 2, 1);
  check(FECHAS, "0", "29{Enter}");
  EXPECT_EQ(s.DIA, 29);
}

}  // namespace
}  // namespace vek::test
