/*
 * Pins down the text, decimal, date and formatting rules that fixed-width output depends on.
 * Strings are held as code page 850 bytes, so the first tests fix the conversion to and from
 * UTF-8, and later ones build accented input with it. The amount and date tests parse text into
 * values, calculate, and compare mostly the printed form, because scale and padding matter as much
 * as the value. The picture tests then format parsed amounts into a set width. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/text/text.h"

using vek::Amount;
using vek::Date;

TEST(Cp850, RoundTripsEveryByte) {
  // Byte 0 is included, so both conversions must work by length and not stop at a NUL.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(vek::from_utf8(vek::to_utf8(all)), all);
}

TEST(Cp850, SpanishLettersAndBoxes) {
  EXPECT_EQ(vek::L("Año"), "A\xA4o");
  EXPECT_EQ(vek::L("Inténtelo"), "Int\x82ntelo");
  EXPECT_EQ(vek::L("▄▀░▒▓█│─┌┐└┘"), "\xDC\xDF\xB0\xB1\xB2\xDB\xB3\xC4\xDA\xBF\xC0\xD9");
  EXPECT_EQ(vek::to_utf8("\xA5"), "Ñ");
}

TEST(Cp850, OutsideThePageBecomesNearestOrQuestionMark) {
  EXPECT_EQ(vek::from_utf8("Caja – bancos"), "Caja - bancos");
  EXPECT_EQ(vek::from_utf8("“Cita”"), "\"Cita\"");
  // One three-byte character gives one question mark, not three.
  EXPECT_EQ(vek::from_utf8("漢"), "?");
  // A malformed sequence never reads past the end.
  EXPECT_EQ(vek::from_utf8(std::string("A\xC3", 2)), "A?");
}

TEST(Strings, AsciiOnlyUpperCase) {
  EXPECT_EQ(vek::upper(vek::L("caña ñ é")), vek::L("CAñA ñ é"));
}

TEST(Strings, ByteOrderPutsAccentsAfterAscii) {
  // Á is byte 0xB5 and Z is 0x5A; compared as signed chars, the accented letter would wrongly come
  // first.
  EXPECT_LT(vek::compare_bytes("Z", vek::L("Á")), 0);
  EXPECT_LT(vek::compare_bytes("AB", "ABC"), 0);
  EXPECT_EQ(vek::compare_bytes("ABC", "ABC"), 0);
}

TEST(Strings, RightHandLengthRule) {
  struct Case { const char* a; const char* b; bool eq; };
  // The right operand's length decides how much is compared: "110505" matches "1105", but the
  // shorter "1105" cannot match "110505". An empty right side matches anything.
  const Case cases[] = {
      {"110505", "1105", true}, {"1105", "110505", false}, {"4135", "", true},
      {"2368", "23", true},     {"2408", "2368", false},
  };
  for (const auto& c : cases) EXPECT_EQ(vek::eq_rhs(c.a, c.b), c.eq) << c.a << " = " << c.b;
  // Range bounds of one or two characters test only those characters.
  EXPECT_TRUE(vek::between_rhs("5105", "4", "7"));
  // Compared in full, "799999" would sort after "7"; cut to the bound's one character it is equal,
  // so the account is in range.
  EXPECT_TRUE(vek::between_rhs("799999", "4", "7"));
  EXPECT_FALSE(vek::between_rhs("8105", "4", "7"));
  EXPECT_TRUE(vek::between_rhs("1305", "13", "13"));
}

TEST(Strings, PaddingAndCodes) {
  EXPECT_EQ(vek::padr("AB", 4), "AB  ");
  EXPECT_EQ(vek::padr("ABCDE", 3), "ABC");
  EXPECT_EQ(vek::padl("7", 3, '0'), "007");
  EXPECT_EQ(vek::padc("AB", 6), "  AB  ");
  EXPECT_TRUE(vek::is_alnum_code("A1", 2));
  EXPECT_FALSE(vek::is_alnum_code("../", 3));
  // The second argument is a required length, so a valid but short code fails.
  EXPECT_FALSE(vek::is_alnum_code("A", 2));
}

TEST(Amount, ParseAndPrint) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {{"0", "0"},        {" 12.50 ", "12.50"}, {"-1,234.05", "-1234.05"},
                        {"", "0"},         {".5", "0.5"},        {"- 3", "-3"},
                        {"123456789012345.67", "123456789012345.67"}};
  for (const auto& c : cases) EXPECT_EQ(Amount::parse(c.in).str(), c.out) << c.in;
  EXPECT_THROW(Amount::parse("12a"), vek::AmountSyntax);
  EXPECT_THROW(Amount::parse("-"), vek::AmountSyntax);
  EXPECT_THROW(Amount::parse("99999999999999999999"), vek::AmountOverflow);
}

TEST(Amount, RoundsHalvesAwayFromZero) {
  struct Case { const char* in; int dec; const char* out; };
  // Rounding also sets the printed scale, so 1.2 at three places gains zeros, and a negative that
  // rounds to zero loses its sign.
  const Case cases[] = {{"2.675", 2, "2.68"}, {"-2.675", 2, "-2.68"}, {"2.665", 2, "2.67"},
                        {"0.5", 0, "1"},      {"-0.5", 0, "-1"},      {"1.2", 3, "1.200"},
                        {"-0.004", 2, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(Amount::parse(c.in).round(c.dec).str(), c.out) << c.in;
  // The nearest double to 2.675 lies slightly below it, so rounding the exact binary value would
  // give 2.67.
  EXPECT_EQ(Amount::from_double(2.675, 2).str(), "2.68");
  EXPECT_EQ(Amount::from_double(0.1 + 0.2, 2).str(), "0.30");
}

TEST(Amount, ArithmeticIsExact) {
  Amount sum;
  for (int i = 0; i < 10; ++i) sum += Amount::parse("0.10");
  EXPECT_EQ(sum, Amount::parse("1"));
  EXPECT_EQ((Amount::parse("1000000.00") * Amount::parse("3.5")).round(2).str(), "3500000.00");
  // A withholding of 3.5 per thousand on a base of 1,234,567.
  EXPECT_EQ((Amount::parse("1234567") * Amount::parse("3.5")).div(Amount::of(1000), 2).str(), "4320.98");
  EXPECT_EQ(Amount::parse("10").div(Amount::parse("3"), 4).str(), "3.3333");
  EXPECT_EQ(Amount::parse("-10").div(Amount::parse("6"), 0).str(), "-2");
  // Division by zero yields zero at the requested scale and does not throw.
  EXPECT_EQ(Amount::parse("5").div(Amount::of(0), 2).str(), "0.00");
  EXPECT_LT(Amount::parse("-0.01"), Amount());
  EXPECT_EQ(Amount::parse("1.50"), Amount::parse("1.5"));
}

TEST(Amount, OverflowIsAnError) {
  Amount big = Amount::of(INT64_MAX);
  EXPECT_THROW(big + Amount::of(1), vek::AmountOverflow);
  EXPECT_THROW(big * Amount::of(2), vek::AmountOverflow);
  // Unlike round, rescale refuses to drop a nonzero digit: one decimal would lose the 5.
  EXPECT_THROW(Amount::parse("1.25").rescale(1), vek::AmountOverflow);
  EXPECT_EQ(Amount::parse("1234.5").fixed(10, 2), "   1234.50");
  EXPECT_THROW(Amount::parse("123456").fixed(5, 0), vek::AmountOverflow);
  // The sign needs a column too: "-1234" is five characters in a field of four.
  EXPECT_THROW(Amount::parse("-1234").fixed(4, 0), vek::AmountOverflow);
}

TEST(Date, CivilArithmetic) {
  Date d = Date::ymd(2024, 2, 29);
  EXPECT_FALSE(d.empty());
  EXPECT_EQ(d.dmy(), "29/02/2024");
  EXPECT_EQ(d.mdy(), "02/29/2024");
  EXPECT_EQ(d.dtos(), "20240229");
  EXPECT_EQ(d.plus_days(1).dmy(), "01/03/2024");
  // Days count from Sunday as 1.
  EXPECT_EQ(Date::ymd(2026, 12, 17).dow(), 5);  // a Thursday
  EXPECT_EQ(Date::ymd(2027, 1, 1) - Date::ymd(2026, 12, 1), 31);
  // An impossible day gives the empty date; it does not roll over to 1 March.
  EXPECT_TRUE(Date::ymd(2023, 2, 29).empty());
  EXPECT_EQ(Date::days_in_month(1900, 2), 28);
  EXPECT_EQ(Date::days_in_month(2000, 2), 29);
}

TEST(Date, EmptyAndParsing) {
  Date e;
  EXPECT_TRUE(e.empty());
  EXPECT_EQ(e.dmy(), "  /  /    ");
  // The blanks keep the eight-character width and sort before any digits, matching the order of
  // the empty date itself.
  EXPECT_EQ(e.dtos(), "        ");
  EXPECT_LT(e, Date::ymd(1, 1, 1));
  EXPECT_EQ(Date::parse_mdy("12/31/2026"), Date::ymd(2026, 12, 31));
  EXPECT_EQ(Date::parse_dmy("31/12/2026"), Date::ymd(2026, 12, 31));
  EXPECT_EQ(Date::parse_dtos("19991231"), Date::ymd(1999, 12, 31));
  EXPECT_TRUE(Date::parse_mdy("13/01/2026").empty());
  EXPECT_TRUE(Date::parse_dtos("2026").empty());
}

TEST(Picture, Numbers) {
  struct Case { const char* value; const char* pic; const char* out; };
  // The result keeps the picture's width, without the "@" prefix. Rounding comes before the fit
  // check: 999999.999 becomes 1000000.00, seven digits for six places, so asterisks replace digits
  // and commas but leave the point. A minus sign uses a digit place, which is why -5 fits "99" and
  // -15 does not.
  const Case cases[] = {
      {"1234567.891", "9999,999,999,999.99", "       1,234,567.89"},
      {"-1234567.891", "999,999,999,999.99", "     -1,234,567.89"},
      {"0", "999,999,999,999.99", "              0.00"},
      {"1234567.5", "999,999,999,999", "      1,234,568"},
      {"7", "99", " 7"},
      {"123", "99", "**"},
      {"-5", "99", "-5"},
      {"-15", "99", "**"},
      {"1234.5", "@E 999,999.99", "  1.234,50"},
      {"0", "@Z 999,999.99", "          "},
      {"999999.999", "999,999.99", "*******.**"},
      // 18 whole digits under a two-decimal picture: asterisks, not an error.
      {"123456789012345678", "999,999,999,999.99", "***************.**"},
      {"-0.001", "999.99", "  0.00"},
      // "*" places fill the left of the number, marks included: a cheque's amount.
      {"18500", "**,***,***,***.**", "********18,500.00"},
      {"1234567.5", "****,***,***.**", "***1,234,567.50"},
      {"0.5", "**,***.**", "*****0.50"},
      {"99999999999.99", "**,***,***,***.**", "99,999,999,999.99"},
      {"123456789012345", "**,***.**", "******.**"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vek::transform(Amount::parse(c.value), c.pic), c.out) << c.value << " " << c.pic;
}

TEST(Picture, Strings) {
  EXPECT_EQ(vek::transform("abc", "@!"), "ABC");
  EXPECT_EQ(vek::transform("abcdef", "!!!!"), "ABCD");
  EXPECT_EQ(vek::transform("ab", "XXXX"), "ab  ");
  // With "@R" the dash is inserted between characters and consumes none of the value.
  EXPECT_EQ(vek::transform("123456", "@R 999-999"), "123-456");
}

TEST(Numbers, FixedWidthText) {
  EXPECT_EQ(vek::str_int(42, 5), "   42");
  // A number too wide fills the field with asterisks, where Amount's fixed throws.
  EXPECT_EQ(vek::str_int(123456, 5), "*****");
  EXPECT_EQ(vek::strzero(7, 2), "07");
  // The sign counts in the width and stays ahead of the zeros.
  EXPECT_EQ(vek::strzero(-5, 3), "-05");
  EXPECT_EQ(vek::strzero(100, 2), "**");
}
