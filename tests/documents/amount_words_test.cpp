// The amount in words as cheques and vouchers print it: every text below is
// exact, blanks included, since the printed line is what a bank reads.
#include <gtest/gtest.h>

#include <string>

#include "documents/amount_words.h"

namespace vek {
namespace {

std::string pairs(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += "*.";
  return out;
}

struct GroupCase {
  const char* digits;
  const char* words;
};

TEST(AmountWords, GroupsOfThreeDigits) {
  const GroupCase cases[] = {
      {"000", " "},
      {"001", " UN "},
      {"015", " QUINCE "},
      {"016", " DIECISEIS "},
      {"010", "DIEZ "},
      {"020", "VEINTE "},
      {"021", "VEINTE Y UN "},
      {"100", "CIEN  "},
      {"101", "CIENTO UN "},
      {"110", "CIENTO DIEZ "},
      {"115", "CIENTO QUINCE "},
      {"200", "DOSCIENTOS "},
      {"507", "QUINIENTOS SIETE "},
      {"999", "NOVECIENTOS NOVENTA Y NUEVE "},
  };
  for (const GroupCase& c : cases) EXPECT_EQ(EXTCEM(c.digits), c.words) << c.digits;
  for (const char* bad : {"", "1", "1000", "0a1", " 12"}) EXPECT_THROW(EXTCEM(bad), AmountSyntax) << '"' << bad << '"';
}

struct TextCase {
  const char* amount;
  const char* text;
};

TEST(AmountWords, WholeTexts) {
  const TextCase cases[] = {
      {"0", ""},
      {"-25", ""},
      {"0.001", ""},
      {"1", "UN PESO MCTE"},
      {"15", "QUINCE PESOS MCTE"},
      {"16", "DIECISEIS PESOS MCTE"},
      {"21", "VEINTE Y UN PESOS MCTE"},
      {"100", "CIEN PESOS MCTE"},
      {"101", "CIENTO UN PESOS MCTE"},
      {"1000", "UN MIL PESOS MCTE"},
      {"1001", "UN MIL UN PESOS MCTE"},
      {"21000", "VEINTE Y UN MIL PESOS MCTE"},
      {"100000", "CIEN  MIL PESOS MCTE"},
      {"1000000", "UN MILLON PESOS MCTE"},
      {"1500000", "UN MILLON QUINIENTOS MIL PESOS MCTE"},
      {"2000000", "DOS MILLONES PESOS MCTE"},
      {"2000005", "DOS MILLONES CINCO PESOS MCTE"},
      {"100000000", "CIEN  MILLONES PESOS MCTE"},
      {"1000000000", "UN BILLON PESOS MCTE"},
      {"1000000000000", "UN TRILLON PESOS MCTE"},
      {"1234.50", "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS MCTE Y CINCUENTA CENTS"},
      {"0.50", "CINCUENTA CENTS"},
      {"0.10", "DIEZ CENTS"},
      {"0.05", " CINCO CENTS"},
      {"0.01", " UN CENT"},
      {"1.01", "UN PESO MCTE Y  UN CENT"},
      {"1.15", "UN PESO MCTE Y  QUINCE CENTS"},
      {"2.21", "DOS PESOS MCTE Y VEINTE Y UN CENTS"},
      // Rounded once: the pesos follow the rounded cents.
      {"0.999", "UN PESO MCTE"},
      {"1.005", "UN PESO MCTE Y  UN CENT"},
      // The largest "Valor a Girar" a disbursement takes.
      {"9999999999.99",
       "NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
       "NOVECIENTOS NOVENTA Y NUEVE PESOS MCTE Y NOVENTA Y NUEVE CENTS"},
      // The largest the fifteen digits hold.
      {"999999999999999.99",
       "NOVECIENTOS NOVENTA Y NUEVE TRILLONES NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y "
       "NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS MCTE Y NOVENTA Y "
       "NUEVE CENTS"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(VALORES(Amount::parse(c.amount), 52).text, c.text) << c.amount;
}

TEST(AmountWords, FifteenIntegerDigitsAtMost) {
  EXPECT_THROW(VALORES(Amount::parse("1000000000000000"), 52), AmountOverflow);
  EXPECT_THROW(VALORES(Amount::parse("999999999999999.995"), 84), AmountOverflow);  // rounds up to 10^15
}

struct LineCase {
  const char* amount;
  size_t width;
  std::string lin1;
  std::string lin2;
};

TEST(AmountWords, TwoFilledLines) {
  const LineCase cases[] = {
      // Nothing to write: both lines all fill.
      {"0", 52, pairs(26), pairs(26)},
      {"-10", 84, pairs(42), pairs(42)},
      // A short text is the first line, filled; the second is all fill.
      {"18500", 52, "DIECIOCHO MIL QUINIENTOS PESOS MCTE" + pairs(8), pairs(26)},
      {"0.05", 52, " CINCO CENTS" + pairs(20), pairs(26)},
      // Exactly the width: whole, no fill on it.
      {"4458", 52, "CUATRO MIL CUATROCIENTOS CINCUENTA Y OCHO PESOS MCTE", pairs(26)},
      {"1239454", 84, "UN MILLON DOSCIENTOS TREINTA Y NUEVE MIL CUATROCIENTOS CINCUENTA Y CUATRO PESOS MCTE",
       pairs(42)},
      // Split at the last blank within the width; every blank of the first
      // line doubled; the second filled to the first's length.
      {"35250.75", 52, "TREINTA  Y  CINCO  MIL  DOSCIENTOS  CINCUENTA  PESOS  MCTE",
       "Y SETENTA Y CINCO CENTS" + pairs(17)},
      {"35250.75", 84,
       "TREINTA Y CINCO MIL DOSCIENTOS CINCUENTA PESOS MCTE Y SETENTA Y CINCO CENTS" + pairs(4), pairs(42)},
      // A blank already doubled is doubled again.
      {"100000777.77", 52, "CIEN    MILLONES  SETECIENTOS  SETENTA  Y  SIETE  PESOS",
       "MCTE Y SETENTA Y SIETE CENTS" + pairs(13)},
      // A second line longer than the first takes no fill.
      {"9999999999.99", 52, "NUEVE  BILLONES  NOVECIENTOS  NOVENTA  Y  NUEVE  MILLONES",
       "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS MCTE Y NOVENTA Y NUEVE CENTS"},
      {"9999999999.99", 84,
       "NUEVE  BILLONES  NOVECIENTOS  NOVENTA  Y  NUEVE  MILLONES  NOVECIENTOS  NOVENTA  Y  NUEVE  MIL",
       "NOVECIENTOS NOVENTA Y NUEVE PESOS MCTE Y NOVENTA Y NUEVE CENTS" + pairs(16)},
      // No blank within the width: an empty first line, the whole text after.
      {"15", 3, "", "QUINCE PESOS MCTE"},
  };
  for (const LineCase& c : cases) {
    const AmountInWords w = VALORES(Amount::parse(c.amount), c.width);
    EXPECT_EQ(w.lin1, c.lin1) << c.amount << " at " << c.width;
    EXPECT_EQ(w.lin2, c.lin2) << c.amount << " at " << c.width;
  }
}

TEST(AmountWords, ChequeLinesNeverPassTheWidth) {
  const LineCase cases[] = {
      // One blank over: it goes to the first gap; the second line's fill
      // ends within the width.
      {"35250.75", 52, "TREINTA  Y CINCO MIL DOSCIENTOS CINCUENTA PESOS MCTE", "Y SETENTA Y CINCO CENTS" + pairs(14)},
      // Five over six gaps: one each from the left.
      {"100000777.77", 52, "CIEN  MILLONES  SETECIENTOS  SETENTA  Y  SIETE PESOS",
       "MCTE Y SETENTA Y SIETE CENTS" + pairs(12)},
      {"9999999999.99", 84,
       "NUEVE  BILLONES NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL",
       "NOVECIENTOS NOVENTA Y NUEVE PESOS MCTE Y NOVENTA Y NUEVE CENTS" + pairs(11)},
      // Doubling that lands on the width, and lines that fit, stay as they are.
      {"7777777.77", 52, "SIETE  MILLONES  SETECIENTOS  SETENTA  Y  SIETE  MIL", ""},
      {"18500", 52, "DIECIOCHO MIL QUINIENTOS PESOS MCTE" + pairs(8), pairs(26)},
      {"0", 84, pairs(42), pairs(42)},
  };
  for (const LineCase& c : cases) {
    const AmountInWords plain = VALORES(Amount::parse(c.amount), c.width);
    const AmountInWords w = cheque_lines(plain, c.width);
    EXPECT_EQ(w.text, plain.text) << c.amount;
    EXPECT_LE(w.lin1.size(), c.width) << c.amount;
    if (plain.lin1.size() > c.width) {
      EXPECT_EQ(w.lin1.size(), c.width) << c.amount;
    }
    EXPECT_EQ(w.lin1, c.lin1) << c.amount << " at " << c.width;
    if (!c.lin2.empty()) {
      EXPECT_EQ(w.lin2, c.lin2) << c.amount << " at " << c.width;
    }
  }
}

}  // namespace
}  // namespace vek
