// The statement engine over the small master: which rows each routine
// writes, their amounts under each sign convention, and the weights that
// decide which titles survive.
#include <gtest/gtest.h>

#include <sstream>

#include "small_books.h"
#include "statements/engine.h"

namespace vek::test {
namespace {

using statements::accumulate;
using statements::accumulation;
using statements::WorkRow;

// A work row as "code|previous debits credits balance|weight", the weight
// shown as "w" when it is not 0 and "-" when it is, since what matters of
// it is whether a title is kept.
std::string line(const WorkRow& w) {
  // Scale shows here as well as value: a total worked out at two decimals prints as "0.00", while
  // an amount left unset prints as "0". Group 15's expected "0 0 0 0" and class 2's "0.00"
  // therefore can't be swapped.
  std::ostringstream o;
  // Codes are held padded to 20 characters. Trimming them keeps the expected text short, and a
  // posting row without a third party ends in its bare dash, as in "310505*-".
  o << rtrim(w.code) << "|" << w.a.previous.str() << " " << w.a.debits.str() << " "
    << w.a.credits.str() << " " << w.a.balance.str() << "|" << (w.weight.is_zero() ? "-" : "w");
  return o.str();
}

// Each call takes a new source, which starts again at the first row and hands out copies. One
// Books can thus serve many runs, in any order, with no run changing what the next one reads.
std::vector<std::string> run(const Books& b, const char* routine, int mes, int natu) {
  std::vector<std::string> out;
  for (const WorkRow& w : accumulate(accumulation(routine), b.source(), mes, natu))
    out.push_back(line(w));
  return out;
}

// One string with a row per line makes a single comparison catch a missing row, an extra one and a
// wrong order, and a failure shows as a difference by lines instead of two long vectors.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "\n";
  return s;
}

// One run of a routine and the full list of rows it must write, in order; a row that should be
// left out is checked by its absence from the list.
struct Case {
  const char* name;
  const char* routine;
  // The period the statement is drawn for, 13 being the closing one, and the sign convention, 0 to
  // 2.
  int mes, natu;
  std::vector<std::string> rows;
};

TEST(StatementEngine, WritesTheRowsOfEachRoutine) {
  // After the dash a posting code holds the third party right-aligned in 12 characters: three
  // blanks and nine digits here. With six account digits, the star and the dash, that fills the 20
  // of a code.
  const std::string a = std::string("   ") + kA, b = std::string("   ") + kB;
  // Balance is previous plus debits less credits in stored signs: in March 1* has 1500 + 100 - 400
  // = 1200, and 2* has -300 + 300 = 0, a row still written because it moved. Convention 2 turns
  // the previous and new balances but not debits or credits, so 2* then reads 300, 300, 0, 0 and
  // no longer adds up across. In BAAA, 110510* nets to 0 over third parties of 100 and -100 yet
  // keeps a weight. In period 13 income is stored as -500 less a credit of 10, -510, and shown as
  // 510.
  const Case cases[] = {
      {"trial balance by accounts, March: titles with activity and group 15 always",
       "BAAC", 3, 0,
       {"1*|1500.00 100.00 400.00 1200.00|w", "11*|1500.00 100.00 400.00 1200.00|w",
        "1105*|1500.00 100.00 400.00 1200.00|w", "15*|0 0 0 0|-",
        "2*|-300.00 300.00 0.00 0.00|-", "23*|-300.00 300.00 0.00 0.00|-",
        "2335*|-300.00 300.00 0.00 0.00|-", "3*|-1000.00 0.00 0.00 -1000.00|w",
        "31*|-1000.00 0.00 0.00 -1000.00|w", "3105*|-1000.00 0.00 0.00 -1000.00|w",
        "4*|-500.00 0.00 0.00 -500.00|w", "41*|-500.00 0.00 0.00 -500.00|w",
        "4135*|-500.00 0.00 0.00 -500.00|w", "5*|300.00 0.00 0.00 300.00|w",
        "51*|300.00 0.00 0.00 300.00|w", "5105*|300.00 0.00 0.00 300.00|w",
        "8*|50.00 0.00 0.00 50.00|w", "83*|50.00 0.00 0.00 50.00|w",
        "8305*|50.00 0.00 0.00 50.00|w", "9*|-50.00 0.00 0.00 -50.00|w",
        "93*|-50.00 0.00 0.00 -50.00|w", "9305*|-50.00 0.00 0.00 -50.00|w"}},
      {"sign convention 2 turns the previous and new balances of classes 2, 3 and 4",
       "BAAC", 3, 2,
       {"1*|1500.00 100.00 400.00 1200.00|w", "11*|1500.00 100.00 400.00 1200.00|w",
        "1105*|1500.00 100.00 400.00 1200.00|w", "15*|0 0 0 0|-",
        "2*|300.00 300.00 0.00 0.00|-", "23*|300.00 300.00 0.00 0.00|-",
        "2335*|300.00 300.00 0.00 0.00|-", "3*|1000.00 0.00 0.00 1000.00|w",
        "31*|1000.00 0.00 0.00 1000.00|w", "3105*|1000.00 0.00 0.00 1000.00|w",
        "4*|500.00 0.00 0.00 500.00|w", "41*|500.00 0.00 0.00 500.00|w",
        "4135*|500.00 0.00 0.00 500.00|w", "5*|300.00 0.00 0.00 300.00|w",
        "51*|300.00 0.00 0.00 300.00|w", "5105*|300.00 0.00 0.00 300.00|w",
        "8*|50.00 0.00 0.00 50.00|w", "83*|50.00 0.00 0.00 50.00|w",
        "8305*|50.00 0.00 0.00 50.00|w", "9*|-50.00 0.00 0.00 -50.00|w",
        "93*|-50.00 0.00 0.00 -50.00|w", "9305*|-50.00 0.00 0.00 -50.00|w"}},
      {"period 01: no activity yet, no row (classes 2 and 5); group 15 all the same",
       "BAASA", 1, 1,
       {"1*|1000.00 500.00 0.00 1500.00|w", "11*|1000.00 500.00 0.00 1500.00|w",
        "1105*|1000.00 500.00 0.00 1500.00|w", "110505*|1000.00 500.00 0.00 1500.00|w",
        "15*|0 0 0 0|-", "3*|-1000.00 0.00 0.00 -1000.00|w", "31*|-1000.00 0.00 0.00 -1000.00|w",
        "3105*|-1000.00 0.00 0.00 -1000.00|w", "310505*|-1000.00 0.00 0.00 -1000.00|w",
        "4*|0.00 0.00 500.00 -500.00|w", "41*|0.00 0.00 500.00 -500.00|w",
        "4135*|0.00 0.00 500.00 -500.00|w", "413505*|0.00 0.00 500.00 -500.00|w",
        "8*|50.00 0.00 0.00 50.00|w", "83*|50.00 0.00 0.00 50.00|w",
        "8305*|50.00 0.00 0.00 50.00|w", "830505*|50.00 0.00 0.00 50.00|w",
        "9*|-50.00 0.00 0.00 -50.00|w", "93*|-50.00 0.00 0.00 -50.00|w",
        "9305*|-50.00 0.00 0.00 -50.00|w", "930505*|-50.00 0.00 0.00 -50.00|w"}},
      {"every row with third parties: a title netting to 0 keeps the weight of the rows below",
       "BAAA", 3, 0,
       {"1*|1500.00 100.00 400.00 1200.00|w", "11*|1500.00 100.00 400.00 1200.00|w",
        "1105*|1500.00 100.00 400.00 1200.00|w", "110505*|1500.00 0.00 300.00 1200.00|w",
        "110505*-" + a + "|1000.00 0.00 300.00 700.00|w", "110505*-" + b + "|500.00 0.00 0.00 500.00|w",
        "110510*|0.00 100.00 100.00 0.00|w", "110510*-" + a + "|0.00 100.00 0.00 100.00|w",
        "110510*-" + b + "|0.00 0.00 100.00 -100.00|w", "15*|0 0 0 0|-",
        "2*|-300.00 300.00 0.00 0.00|-", "23*|-300.00 300.00 0.00 0.00|-",
        "2335*|-300.00 300.00 0.00 0.00|-", "233505*|-300.00 300.00 0.00 0.00|-",
        "233505*-" + a + "|-300.00 300.00 0.00 0.00|-", "3*|-1000.00 0.00 0.00 -1000.00|w",
        "31*|-1000.00 0.00 0.00 -1000.00|w", "3105*|-1000.00 0.00 0.00 -1000.00|w",
        "310505*|-1000.00 0.00 0.00 -1000.00|w", "310505*-|-1000.00 0.00 0.00 -1000.00|w",
        "4*|-500.00 0.00 0.00 -500.00|w", "41*|-500.00 0.00 0.00 -500.00|w",
        "4135*|-500.00 0.00 0.00 -500.00|w", "413505*|-500.00 0.00 0.00 -500.00|w",
        "413505*-" + b + "|-500.00 0.00 0.00 -500.00|w", "5*|300.00 0.00 0.00 300.00|w",
        "51*|300.00 0.00 0.00 300.00|w", "5105*|300.00 0.00 0.00 300.00|w",
        "510506*|300.00 0.00 0.00 300.00|w", "510506*-" + a + "|300.00 0.00 0.00 300.00|w",
        "8*|50.00 0.00 0.00 50.00|w", "83*|50.00 0.00 0.00 50.00|w",
        "8305*|50.00 0.00 0.00 50.00|w", "830505*|50.00 0.00 0.00 50.00|w",
        "830505*-|50.00 0.00 0.00 50.00|w", "9*|-50.00 0.00 0.00 -50.00|w",
        "93*|-50.00 0.00 0.00 -50.00|w", "9305*|-50.00 0.00 0.00 -50.00|w",
        "930505*|-50.00 0.00 0.00 -50.00|w", "930505*-|-50.00 0.00 0.00 -50.00|w"}},
      {"income by accounts to the month: stored signs under any convention, no group 15",
       "BARC", 3, 2,
       {"1*|0 0 0 1200.00|-", "11*|0 0 0 1200.00|-", "1105*|0 0 0 1200.00|-",
        "2*|0 0 0 0.00|-", "23*|0 0 0 0.00|-", "2335*|0 0 0 0.00|-",
        "3*|0 0 0 -1000.00|-", "31*|0 0 0 -1000.00|-", "3105*|0 0 0 -1000.00|-",
        "4*|0 0 0 -500.00|-", "41*|0 0 0 -500.00|-", "4135*|0 0 0 -500.00|-",
        "5*|0 0 0 300.00|-", "51*|0 0 0 300.00|-", "5105*|0 0 0 300.00|-",
        "8*|0 0 0 50.00|-", "83*|0 0 0 50.00|-", "8305*|0 0 0 50.00|-",
        "9*|0 0 0 -50.00|-", "93*|0 0 0 -50.00|-", "9305*|0 0 0 -50.00|-"}},
      {"period 13 takes the closing columns; its previous balance runs through 12; "
       "convention 2 turns income in the previous-balance result rule",
       "BARCACTAS", 13, 2,
       {"1*|1200.00 10.00 0.00 1210.00|w", "11*|1200.00 10.00 0.00 1210.00|w",
        "1105*|1200.00 10.00 0.00 1210.00|w", "15*|0 0 0 0|-", "2*|0.00 0.00 0.00 0.00|-",
        "23*|0.00 0.00 0.00 0.00|-", "2335*|0.00 0.00 0.00 0.00|-",
        "3*|-1000.00 0.00 0.00 -1000.00|w", "31*|-1000.00 0.00 0.00 -1000.00|w",
        "3105*|-1000.00 0.00 0.00 -1000.00|w", "4*|500.00 0.00 10.00 510.00|w",
        "41*|500.00 0.00 10.00 510.00|w", "4135*|500.00 0.00 10.00 510.00|w",
        "5*|300.00 0.00 0.00 300.00|w", "51*|300.00 0.00 0.00 300.00|w",
        "5105*|300.00 0.00 0.00 300.00|w", "8*|50.00 0.00 0.00 50.00|w",
        "83*|50.00 0.00 0.00 50.00|w", "8305*|50.00 0.00 0.00 50.00|w",
        "9*|-50.00 0.00 0.00 -50.00|w", "93*|-50.00 0.00 0.00 -50.00|w",
        "9305*|-50.00 0.00 0.00 -50.00|w"}},
  };
  // Shared by all the cases and const, so a case added or moved can't disturb the others.
  const Books books = small_books();
  for (const Case& c : cases) {
    const std::vector<std::string> got = run(books, c.routine, c.mes, c.natu);
    // A mismatch doesn't stop the loop; the case's name tells which of the runs failed.
    EXPECT_EQ(joined(got), joined(c.rows)) << c.name;
  }
}

// Under the month result rule and the balance rule with convention 1 the
// amounts are as stored; under the previous-balance result rule only
// income turns, and only under convention 2.
TEST(StatementEngine, SignRules) {
  using statements::Amounts;
  using statements::apply_sign;
  using statements::SignRule;
  // Consistent in stored signs: -5 + 1 - 2 = -6.
  const Amounts a{Amount::parse("-5"), Amount::parse("1"), Amount::parse("2"), Amount::parse("-6")};
  // Only the first and last amounts change sign. Debits and credits stay, so a rule that negated
  // all four would fail here.
  const Amounts turned{Amount::parse("5"), Amount::parse("1"), Amount::parse("2"), Amount::parse("6")};
  struct Rule {
    // The rule, the class (first digit of the code) and the convention are varied together, since
    // a turn depends on all three.
    SignRule rule;
    char cls;
    int natu;
    bool turns;
  };
  // The rows that must not turn matter as much as the others: classes 1 and 9 keep their signs
  // even under convention 2, class 2 keeps them under 0 and 1, and expenses (5) keep them where
  // income (4) turns.
  const Rule rules[] = {
      {SignRule::Balance, '2', 2, true},        {SignRule::Balance, '3', 2, true},
      {SignRule::Balance, '4', 2, true},        {SignRule::Balance, '1', 2, false},
      {SignRule::Balance, '9', 2, false},       {SignRule::Balance, '2', 1, false},
      {SignRule::Balance, '2', 0, false},       {SignRule::ResultMonth, '4', 2, false},
      {SignRule::ResultPrevious, '4', 2, true}, {SignRule::ResultPrevious, '5', 2, false},
      {SignRule::ResultPrevious, '4', 0, false}, {SignRule::None, '4', 2, false},
  };
  for (const Rule& r : rules)
    EXPECT_EQ(apply_sign(r.rule, r.cls, r.natu, a), r.turns ? turned : a)
        << static_cast<int>(r.rule) << " class " << r.cls << " NATU " << r.natu;
  // The convention is checked as text, and a leading blank is accepted, as " 2" shows.
  for (const char* natu : {"0", "1", "2", " 2"}) EXPECT_TRUE(statements::valid_sign_convention(natu));
  // Empty text is refused rather than read as 0, and "12" is refused although each of its digits
  // alone would pass.
  for (const char* natu : {"3", "9", "", "-1", "12"})
    EXPECT_FALSE(statements::valid_sign_convention(natu)) << natu;
}

// The income statement by sub-accounts with previous balances prints every
// class 7 row, whatever its level or its activity, besides the titles.
TEST(StatementEngine, PreviousBalanceSubAccountsKeepEveryClass7Row) {
  // Titles go in before the posting: post() adds only to titles already present, and title() sets
  // a row's amounts back to zero.
  Books b;
  b.title("7", "COSTOS DE PRODUCCION");
  b.title("72", "MANO DE OBRA DIRECTA");
  b.title("7205", "SUELDOS");
  b.title("720505", "SUELDOS PLANTA", 'N', 'S', 'S');
  // Nothing is posted under this title, so only the class 7 rule can bring it into the result.
  b.title("7210", "SIN MOVIMIENTO");
  // February, with the statement drawn for March: the 40.00 must come out as previous balance,
  // with no debits.
  b.post("720505", kA, 2, "40.00", "0");
  std::vector<std::string> got = run(b, "BARSACTAS", 3, 0);
  // The sub-account and its third party carry no weight here although their balance is 40.00, so a
  // pruning step that looked at weight alone would lose them. The order is that of the codes: a
  // star sorts before a digit, which puts each title ahead of what lies below it.
  EXPECT_EQ(joined(got), joined({"7*|40.00 0.00 0.00 40.00|w", "72*|40.00 0.00 0.00 40.00|w",
                                 "7205*|40.00 0.00 0.00 40.00|w", "720505*|40.00 0.00 0.00 40.00|-",
                                 "720505*-   800123456|40.00 0.00 0.00 40.00|-",
                                 "7210*|0.00 0.00 0.00 0.00|-"}));
}

// Weights once overflowed a 15-digit field and were read back as 0, so
// the titles carrying them were pruned from the statement without a word.
// Now they are exact up to N 18,2, and a sum wider than that names its row.
TEST(StatementEngine, AWeightTooWideNamesItsRow) {
  // Titles with a balance of their own, so they are written; rows below
  // them that the titles' 16-digit columns could never have summed.
  Books b;
  // The code is given short; raw() pads it to the 20 characters the engine's rows have.
  b.raw("1*", "ACTIVO", "1.00");
  b.raw("11*", "DISPONIBLE", "1.00");
  // Numbering the third parties keeps the codes apart; a repeated code would overwrite its row
  // instead of adding one. 120 rows of nearly 10^13 come to about 1.2 x 10^15, sixteen whole
  // digits, where N 18,2 has room for fifteen.
  for (int i = 0; i < 120; ++i)
    b.raw("110505*-  " + padl(std::to_string(800000000 + i), 10), "TERCERO", "9999999999999.99");
  try {
    accumulate(accumulation("BAAA"), b.source(), 3, 0);
    FAIL() << "no error";
  } catch (const statements::StatementError& e) {
    // Both titles lie above the same rows; the error must name the class, the topmost. The code
    // comes padded, hence the trim.
    EXPECT_EQ(rtrim(e.code()), "1*") << e.what();
  }
  // Up to the widest field the weights are exact.
  Books fits;
  fits.raw("1*", "ACTIVO", "0.40");
  // Forty rows come to 399999999999999.60, fifteen whole digits, which still fit.
  for (int i = 0; i < 40; ++i)
    fits.raw("110505*-  " + padl(std::to_string(800000000 + i), 10), "TERCERO", "9999999999999.99");
  std::vector<WorkRow> rows = accumulate(accumulation("BAAA"), fits.source(), 3, 0);
  // The first row is 1*, the lowest code. Its expected weight takes up all 18 characters, cents
  // included, so a loss of precision would show in the last digits.
  EXPECT_EQ(rows.front().weight, Amount::parse("400000000000000.40"));
}

TEST(StatementEngine, RangeSums) {
  Books b;
  b.title("1", "ACTIVO");
  b.title("11", "DISPONIBLE");
  b.title("1105", "CAJA");
  b.title("110505", "CAJA GENERAL");
  // The third decimal is deliberate: it lets the checks below tell a rounded sum from an exact
  // one.
  b.post("110505", kA, 0, "100.004", "0");
  b.post("110505", kA, 1, "10.00", "0");
  b.post("110505", kA, 2, "0", "3.00");
  b.post("110505", kA, 3, "7.00", "1.00");
  statements::MasterRow r;
  // Reads just the first row. The class title serves as well as the posting row, since each post()
  // above was added to it too.
  b.source()(r);  // 1*
  using statements::range_sums;
  // From period 1 with the previous balance: the opening balance alone.
  EXPECT_EQ(range_sums(r, 1, 3, true, true).previous, Amount::parse("100.00"));
  // The last argument decides the rounding: true gave 100.00 just above, false leaves the 100.004
  // as stored.
  EXPECT_EQ(range_sums(r, 1, 3, true, false).previous, Amount::parse("100.004"));
  // Period 1 falls before the range, so its 10.00 joins the opening balance: 110.004. Periods 2
  // and 3 give debits of 7.00 and credits of 3.00 + 1.00, and 110.004 + 7.00 - 4.00 = 113.004.
  const statements::Amounts two_three = range_sums(r, 2, 3, true, false);
  EXPECT_EQ(two_three.previous, Amount::parse("110.004"));
  EXPECT_EQ(two_three.debits, Amount::parse("7.00"));
  EXPECT_EQ(two_three.credits, Amount::parse("4.00"));
  EXPECT_EQ(two_three.balance, Amount::parse("113.004"));
  // Without it, the movement of the range alone.
  EXPECT_EQ(range_sums(r, 2, 3, false, false).balance, Amount::parse("3.00"));
}

}  // namespace
}  // namespace vek::test
