// The ageing engine over lines written into the months and the opening
// items: which items stay open, what they were paid, their buckets, the
// open invoices left for the cash receipts and the carry into the next
// year.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "ageing_fixture.h"
#include "entry/cruce.h"
#include "shell/areas.h"
#include "shell/period.h"
#include "tests/support/os_faults.h"

namespace vek::test {
namespace {

using thirdparty::Item;
using thirdparty::Selection;

// The tests that ask for no other cutoff count days back from this date. Lines dated up to 31
// March 2026 are at least 91 days old by then, which is why so many expected items end in b4: 5
// March is 117 days before it.
const Date kCutoff = Date::ymd(2026, 6, 30);

// One item as "document number+prefix: open balance bucket".
std::string said(const Item& it) {
  // The fields are trimmed so that an item without a prefix reads "R.C. 12: -5.00 b4" and one with
  // a prefix "FRA. 125FV: 600.00 b4". The expected lists below depend on this exact form.
  return trim(it.line.document) + " " + trim(it.line.number) + trim(it.line.prefix) + ": " + it.line.open_value.str() +
         " b" + std::to_string(it.bucket);
}

// Takes written lines through the engine's three steps, so a test states only its selection and
// the items it expects. CarryTest below builds on it.
class AgeingEngineTest : public AgeingTest {
 protected:
  // The steps run in this order: gather the lines, match payments to invoices, then take what is
  // open at the cutoff. A failed gather is reported with the screen but does not stop the helper,
  // because a fatal gtest assertion needs a function returning void.
  std::vector<Item> age(const thirdparty::AgeingKind& kind, Selection sel, const Date& cutoff = kCutoff) {
    thirdparty::Ageing a(kind, sel);
    EXPECT_TRUE(a.gather()) << mc.dump();
    a.match();
    return a.open_items(cutoff);
  }
  // Keeps the engine's order, so comparing the result with a list checks the sequence of the items
  // as well as their contents.
  static std::vector<std::string> said_all(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const Item& it : items) out.push_back(said(it));
    return out;
  }
};

using V = std::vector<std::string>;

// One invoice per case, each with a number of its own and dated so that its age at the cutoff is
// the case's days.
TEST_F(AgeingEngineTest, ItemsFallInTheBucketOfTheirDaysAtTheCutoff) {
  struct Case {
    int days, bucket;
  };
  // Both sides of each limit are tried: 30 and 31, 60 and 61, 90 and 91. The -3 is an invoice
  // dated three days after the cutoff, 3 July, which belongs in bucket 1.
  const Case cases[] = {{-3, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {90, 3}, {91, 4}};
  std::vector<Ln> lines;
  int n = 100;
  for (const Case& c : cases) {
    // Subtracting the days gives the date: 31 days is 30 May, 91 days is 31 March. The line is
    // written into that date's own month, so the cases spread from March to July.
    const Date d = kCutoff.plus_days(-c.days);
    lines.push_back({"130505", "800123456", "01", d.month(), "FRA.", std::to_string(n++), "FV", "", "", d, "10.00"});
  }
  write_lines(lines);
  // The whole year is asked for because the invoice dated after the cutoff lies in month 7.
  const auto items = age(thirdparty::receivables(), {.code = "130505", .first = 1, .last = 12});
  ASSERT_EQ(items.size(), std::size(cases));
  std::map<int, int> by_days;
  // Keyed by days, so the order of the items does not matter here. A missing age would read as
  // bucket 0, which no case expects, and so would fail.
  for (const Item& it : items) by_days[it.days] = it.bucket;
  for (const Case& c : cases) EXPECT_EQ(by_days[c.days], c.bucket) << c.days << " days";
}

// A payment lowers an invoice only when the third party matches as well as the reference: receipt
// 12 names 125FV but belongs to third party 12, so it stands alone with -5.00.
TEST_F(AgeingEngineTest, PaymentsFindTheirInvoicesOrStandAlone) {
  write_lines({
      // 125 paid in part, 126 in full, 127 to within 40 cents.
      {"130505", "800123456", "01", 1, "FRA.", "125", "FV", "", "", Date::ymd(2026, 1, 10), "1000.00"},
      {"130505", "800123456", "01", 1, "FRA.", "126", "FV", "", "", Date::ymd(2026, 1, 11), "500.00"},
      {"130505", "800123456", "01", 2, "FRA.", "127", "FV", "", "", Date::ymd(2026, 2, 1), "100.40"},
      {"130505", "800123456", "02", 2, "R.C.", "7", "", "125", "FV", Date::ymd(2026, 2, 10), "0", "400.00", "I"},
      {"130505", "800123456", "02", 2, "R.C.", "8", "", "126", "FV", Date::ymd(2026, 2, 10), "0", "500.00", "I"},
      {"130505", "800123456", "02", 3, "R.C.", "9", "", "127", "FV", Date::ymd(2026, 3, 2), "0", "100.00", "I"},
      // A receipt naming an invoice that does not exist, an advance with no
      // reference, and a line of another third party naming 125FV.
      {"130505", "800123456", "02", 3, "R.C.", "10", "", "999", "FV", Date::ymd(2026, 3, 3), "0", "70.00", "I"},
      {"130505", "800123456", "08", 3, "Dcto", "11", "", "", "", Date::ymd(2026, 3, 4), "0", "30.00", "N", "ANTICIPO"},
      {"130505", "12", "02", 3, "R.C.", "12", "", "125", "FV", Date::ymd(2026, 3, 5), "0", "5.00", "I"},
  });
  const auto items = age(thirdparty::receivables(), {.code = "130505", .first = 1, .last = 3});
  // 125FV is left with 1000.00 - 400.00 = 600.00. 126FV comes to zero and goes, and so does 127FV
  // although 0.40 remains: receivables drop so small a rest, unlike payables further down. Third
  // party 12 comes ahead of 800123456.
  EXPECT_EQ(said_all(items), (V{"R.C. 12: -5.00 b4", "FRA. 125FV: 600.00 b4", "R.C. 10: -70.00 b4",
                                "Dcto 11: -30.00 b4"}));
  // The invoice keeps what it was paid beside what it was booked.
  const entry::JournalLine& fv125 = items[1].line;
  // The payment is kept in a field of its own and the booked debit is not reduced; only the open
  // value carries the difference.
  EXPECT_EQ(fv125.debit.str(), "1000.00");
  EXPECT_EQ(fv125.bank_credit.str(), "400.00");
  EXPECT_TRUE(items[1].invoice());
  EXPECT_FALSE(items[2].invoice());
}

// With third party and reference both blank, the two receipts look alike to a match. They must
// still come out as two items, not as one of -30.00.
TEST_F(AgeingEngineTest, PaymentsWithoutThirdPartyOrReferenceStayApart) {
  write_lines({{"130505", "", "02", 1, "R.C.", "1", "", "", "", Date::ymd(2026, 1, 10), "0", "10.00", "I"},
               {"130505", "", "02", 1, "R.C.", "2", "", "", "", Date::ymd(2026, 1, 11), "0", "20.00", "I"}});
  EXPECT_EQ(said_all(age(thirdparty::receivables(), {.code = "130505", .first = 1, .last = 1})),
            (V{"R.C. 1: -10.00 b4", "R.C. 2: -20.00 b4"}));
}

// Opening items count whichever months are asked, while the months' own lines count only inside
// the range. A payment whose invoice falls outside the range then shows as an item of its own.
TEST_F(AgeingEngineTest, TheMonthsAskedBoundInvoicesAndPaymentsButNotTheOpeningItems) {
  write_opening({{"130505", "800123456", "01", 1, "FRA.", "50", "AA", "", "", Date::ymd(2025, 11, 30), "300.00", "0", "F"},
                 // A receipt entered as an opening item pays 50AA in part.
                 {"130505", "800123456", "02", 1, "R.C.", "51", "", "50", "AA", Date::ymd(2025, 12, 20), "0", "100.00", "I"}});
  write_lines({{"130505", "800123456", "01", 3, "FRA.", "60", "FV", "", "", Date::ymd(2026, 3, 1), "700.00"},
               {"130505", "800123456", "02", 3, "R.C.", "61", "", "50", "AA", Date::ymd(2026, 3, 2), "0", "200.00", "I"},
               {"130505", "800123456", "02", 2, "R.C.", "62", "", "60", "FV", Date::ymd(2026, 2, 2), "0", "50.00", "I"}});
  struct Case {
    const char* what;
    int first, last;
    V items;
  };
  // 50AA opens at 300.00 less the opening receipt's 100.00, so 200.00. March's receipt 61 takes
  // the rest, hence it is gone whenever March is included. Receipt 62, booked in February for
  // March's 60FV, stands alone in the first case, is left out in the second, and in the quarter
  // brings 700.00 down to 650.00.
  const Case cases[] = {
      {"January and February: March's invoice and receipt out", 1, 2,
       {"FRA. 50AA: 200.00 b4", "R.C. 62: -50.00 b4"}},
      {"March alone: February's receipt out, 50AA paid", 3, 3, {"FRA. 60FV: 700.00 b4"}},
      {"the quarter", 1, 3, {"FRA. 60FV: 650.00 b4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(said_all(age(thirdparty::receivables(), {.code = "130505", .first = c.first, .last = c.last})), c.items);
  }
}

// Both invoices are on the same account, so the difference between the cases comes from the third
// party or the group alone. Third party 12 is the one in group B2, and its line carries cost
// centre 07 so that the two can be told apart.
TEST_F(AgeingEngineTest, AThirdPartyOrAGroupNarrowsTheItems) {
  write_lines({{"130505", "800123456", "01", 1, "FRA.", "1", "FV", "", "", Date::ymd(2026, 1, 10), "100.00"},
               {"130505", "12", "01", 1, "FRA.", "2", "FV", "", "", Date::ymd(2026, 1, 10), "200.00", "0", "F", "X", "07"}});
  struct Case {
    const char* what;
    Selection sel;
    V items;
  };
  const Case cases[] = {
      {"every third party", {.code = "130505", .first = 1, .last = 1}, {"FRA. 2FV: 200.00 b4", "FRA. 1FV: 100.00 b4"}},
      {"one third party", {.code = thirdparty::filter_code("130505", "800123456"), .first = 1, .last = 1},
       {"FRA. 1FV: 100.00 b4"}},
      {"group B2", {.code = "130505", .group = "B2", .first = 1, .last = 1}, {"FRA. 2FV: 200.00 b4"}},
      {"a group nobody is in", {.code = "130505", .group = "ZZ", .first = 1, .last = 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(said_all(age(thirdparty::receivables(), c.sel)), c.items);
  }
  // The cost centre stays the line's own; the group comes from the third party.
  const auto items = age(thirdparty::receivables(), {.code = "130505", .group = "B2", .first = 1, .last = 1});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(trim(items[0].line.centre), "07");
  EXPECT_EQ(items[0].group, "B2");
}

TEST_F(AgeingEngineTest, FilterCodesFollowTheAccountsLength) {
  EXPECT_EQ(thirdparty::filter_code("130505", ""), "130505");
  EXPECT_EQ(thirdparty::filter_code("130505  ", "0000000000"), "130505");
  // With a third party the code is 20 characters long and the third party is set against its right
  // end. After "130505*-" there are 12 columns for it, after "13050501*-" only 10, so the padding
  // changes with the account's length.
  EXPECT_EQ(thirdparty::filter_code("130505", "800123456"), "130505*-   800123456");
  EXPECT_EQ(thirdparty::filter_code("13050501", "12"), "13050501*-        12");
}

// Open values are debits less credits, so a debt is negative. Document 12 is a credit naming
// invoice 10 and adds to it: 500.00 - 1000.00 - 500.00 = -1000.00. Invoice 20 keeps its -0.40, a
// rest that receivables would drop; invoice 30 comes to exactly zero and goes.
TEST_F(AgeingEngineTest, PayablesStayOpenUnlessPaidToTheCent) {
  write_lines({
      // 1,000 owed, 500 paid, 500 more owed on the same invoice.
      {"220505", "800123456", "06", 1, "CxP.", "10", "", "", "", Date::ymd(2026, 1, 5), "0", "1000.00", "X"},
      {"220505", "800123456", "04", 2, "EGR.", "11", "", "10", "", Date::ymd(2026, 2, 5), "500.00", "0", "E"},
      {"220505", "800123456", "08", 2, "Dcto", "12", "", "10", "", Date::ymd(2026, 2, 6), "0", "500.00"},
      // 1,000 owed, 999.60 paid.
      {"220505", "800123456", "06", 1, "CxP.", "20", "", "", "", Date::ymd(2026, 1, 6), "0", "1000.00", "X"},
      {"220505", "800123456", "04", 2, "EGR.", "21", "", "20", "", Date::ymd(2026, 2, 7), "999.60", "0", "E"},
      // Paid in full.
      {"220505", "800123456", "06", 1, "CxP.", "30", "", "", "", Date::ymd(2026, 1, 7), "0", "300.00", "X"},
      {"220505", "800123456", "04", 2, "EGR.", "31", "", "30", "", Date::ymd(2026, 2, 8), "300.00", "0", "E"},
  });
  const auto items = age(thirdparty::payables(), {.code = "220505", .first = 1, .last = 2});
  EXPECT_EQ(said_all(items), (V{"CxP. 10: -1000.00 b4", "CxP. 20: -0.40 b4"}));
}

TEST_F(AgeingEngineTest, TheOpenInvoicesAreLeftForThisCompanysReceiptsOnly) {
  write_lines({{"130505", "800123456", "01", 1, "FRA.", "125", "FV", "", "", Date::ymd(2026, 1, 10), "1000.00"},
               {"130505", "800123456", "02", 1, "R.C.", "7", "", "999", "FV", Date::ymd(2026, 1, 12), "0", "70.00", "I"}});
  // Another company's table on this workstation stays as it was.
  const std::string other = work_path("CRUCE0226.DBF");
  // Created empty, so a row found in it at the end could only have come from the write below.
  table::Table::create(other, entry::cruce_layout());
  const auto items = age(thirdparty::receivables(), {.code = "130505", .first = 1, .last = 1});
  // The unmatched receipt must be among the items handed over; otherwise the single row counted
  // below would not show that receipts are left out.
  ASSERT_EQ(items.size(), 2u);
  ASSERT_TRUE(thirdparty::write_cruce(items));
  const std::string path = entry::cruce_path();
  EXPECT_NE(path.find("CRUCE0126.DBF"), std::string::npos);
  auto t = table::Table::open(path, table::OpenMode::Shared);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->reccount(), 1u);  // the invoice, not the receipt
  t->go_top();
  EXPECT_EQ(trim(t->c("HOC3")), "125");
  EXPECT_EQ(t->n("HOVALOR").str(), "1000.00");
  // The cut removes ".DBF", so this looks for a file of the same base name ending in ".NEW" and
  // expects none beside the finished table.
  EXPECT_FALSE(std::filesystem::exists(path.substr(0, path.size() - 4) + ".NEW"));
  auto o = table::Table::open(other, table::OpenMode::Shared);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->reccount(), 0u);
}

// ---- the carry ---------------------------------------------------------------------------

class CarryTest : public AgeingEngineTest {
 protected:
  // Leaves these open at the year's end: 50AA with 300.00, 60FV with 700.00 - 200.00 = 500.00,
  // receipt 62 with -40.00 because no 77ZZ exists, supplier invoice 10 with 250.00 - 1000.00 =
  // -750.00, and payment 12, which names no invoice, with 90.00.
  void SetUp() override {
    AgeingEngineTest::SetUp();
    // The file names are rebuilt after each change of period in these tests, and here before next
    // year's table is made and the lines are written.
    set_period("13", 26);
    build_file_names();
    make_next_year_items();
    write_opening({{"130505", "800123456", "01", 1, "FRA.", "50", "AA", "", "", Date::ymd(2025, 11, 30), "300.00", "0", "F"}});
    write_lines({{"130505", "800123456", "01", 3, "FRA.", "60", "FV", "", "", Date::ymd(2026, 3, 1), "700.00", "0", "F", "VENTA", "07"},
                 {"130505", "800123456", "02", 5, "R.C.", "61", "", "60", "FV", Date::ymd(2026, 5, 2), "0", "200.00", "I"},
                 {"130505", "800123456", "02", 6, "R.C.", "62", "", "77", "ZZ", Date::ymd(2026, 6, 2), "0", "40.00", "I"},
                 {"220505", "800123456", "06", 4, "CxP.", "10", "", "", "", Date::ymd(2026, 4, 5), "0", "1000.00", "X", "COMPRA", "07"},
                 {"220505", "800123456", "04", 4, "EGR.", "11", "", "10", "", Date::ymd(2026, 4, 9), "250.00", "0", "E"},
                 {"220505", "800123456", "04", 4, "EGR.", "12", "", "", "", Date::ymd(2026, 4, 9), "90.00", "0", "E"}});
  }
  // Each row reads as code, voucher, number with prefix, debit, credit and cost centre. The
  // voucher joins type and month: "0103" is type 01 in month 3.
  static std::vector<std::string> carried(const std::string& base) {
    std::vector<std::string> out;
    for (const entry::JournalLine& l : rows_of(base))
      out.push_back(trim(l.code) + " " + l.voucher() + " " + trim(l.number) + trim(l.prefix) + " D" + l.debit.str() +
                    " C" + l.credit.str() + " [" + trim(l.centre) + "]");
    return out;
  }
  // Months 1 to 12 and no group, the selection for which a carry is offered.
  const Selection whole_receivables{.code = "130505", .first = 1, .last = 12};
  const Selection whole_payables{.code = "220505", .first = 1, .last = 12};
};

// Each refusal changes one condition from the accepted case: the last month, the first month, the
// group, the period, or next year's table being there.
TEST_F(CarryTest, ItIsOfferedOnlyInPeriod13ForTheWholeYearWithoutAGroup) {
  EXPECT_TRUE(thirdparty::carry_offered(whole_receivables));
  EXPECT_FALSE(thirdparty::carry_offered({.code = "130505", .first = 1, .last = 11}));
  EXPECT_FALSE(thirdparty::carry_offered({.code = "130505", .first = 2, .last = 12}));
  EXPECT_FALSE(thirdparty::carry_offered({.code = "130505", .group = "A1", .first = 1, .last = 12}));
  set_period("12", 26);
  build_file_names();
  EXPECT_FALSE(thirdparty::carry_offered(whole_receivables));
  // Back to period 13, so that the removed table is the only reason left for the last refusal.
  set_period("13", 26);
  build_file_names();
  std::filesystem::remove(output::find_nocase(resolve(thirdparty::next_opening_items() + ".DBF")));
  EXPECT_FALSE(thirdparty::carry_offered(whole_receivables));
}

TEST_F(CarryTest, ReceivablesCarryTheirOpenItemsOnceHoweverOftenItRuns) {
  const std::string next = thirdparty::next_opening_items();
  // A payable item already carried and a receivable from an earlier carry.
  append_to(next, {{"220505", "800123456", "06", 1, "CxP.", "5", "", "", "", Date::ymd(2025, 1, 1), "0", "10.00", "X"},
                   {"130505", "800123456", "01", 1, "FRA.", "1", "OL", "", "", Date::ymd(2025, 1, 1), "99.00", "0", "F"}});
  // The payable row stays untouched and the earlier receivable 1OL is replaced. Receivables are
  // carried as debits, so the unmatched receipt becomes a debit of -40.00 and keeps its type 02.
  // Invoice 60FV arrives with its open 500.00, not the 700.00 booked, and keeps its cost centre.
  const V expected = {"220505*-   800123456 0601 5 D0.00 C10.00 []",
                      "130505*-   800123456 0101 50AA D300.00 C0.00 []",
                      "130505*-   800123456 0103 60FV D500.00 C0.00 [07]",
                      "130505*-   800123456 0206 62 D-40.00 C0.00 []"};
  // The second run must replace the first run's rows; if it added to them, the list would hold
  // each receivable twice.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const auto items = age(thirdparty::receivables(), whole_receivables);
    const thirdparty::CarryOutcome r = thirdparty::carry(thirdparty::receivables(), whole_receivables, items);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(carried(next), expected);
  }
  // The pack left no row marked behind.
  auto t = table::Table::open(resolve(next + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->reccount(), expected.size());
}

// Payables are carried as credits with the sign turned: -750.00 open becomes a credit of 750.00,
// and the 90.00 advance a credit of -90.00. Payment 12 was booked as type 04 but is carried as 06,
// so the voucher reads 0604. The second run again must not double the rows.
TEST_F(CarryTest, PayablesCarryEveryItemAsOwedWithItsSign) {
  const std::string next = thirdparty::next_opening_items();
  for (int run = 1; run <= 2; ++run) {
    const auto items = age(thirdparty::payables(), whole_payables);
    ASSERT_TRUE(thirdparty::carry(thirdparty::payables(), whole_payables, items));
  }
  // The supplier's debt, and the advance as a negative credit (not a debt).
  EXPECT_EQ(carried(next), (V{"220505*-   800123456 0604 12 D0.00 C-90.00 []",
                              "220505*-   800123456 0604 10 D0.00 C750.00 [07]"}));
}

TEST_F(CarryTest, NextYearsAgeingShowsTheSameBalances) {
  const auto receivable = age(thirdparty::receivables(), whole_receivables);
  const auto payable = age(thirdparty::payables(), whole_payables);
  ASSERT_TRUE(thirdparty::carry(thirdparty::receivables(), whole_receivables, receivable));
  ASSERT_TRUE(thirdparty::carry(thirdparty::payables(), whole_payables, payable));
  // Compares account, number, prefix and open value without regard to order. The document is left
  // out, since a carry can change a voucher's type, as it does for payment 12.
  const auto balances = [](const std::vector<Item>& items) {
    std::multiset<std::string> out;
    for (const Item& it : items)
      out.insert(trim(it.line.code) + " " + trim(it.line.number) + trim(it.line.prefix) + " " + it.line.open_value.str());
    return out;
  };
  // The next year, before any line of its own: only its opening items.
  const auto before_r = balances(receivable), before_p = balances(payable);
  // Moving to year 27 makes the table just filled the current opening items. Both carries must be
  // done before this, while year 26 is still the current one.
  set_period("13", 27);
  build_file_names();
  EXPECT_EQ(balances(age(thirdparty::receivables(), whole_receivables)), before_r);
  EXPECT_EQ(balances(age(thirdparty::payables(), whole_payables)), before_p);
}

TEST_F(CarryTest, NextYearsItemsHeldElsewhereCarryNothing) {
  const std::string next = thirdparty::next_opening_items();
  const auto items = age(thirdparty::receivables(), whole_receivables);
  // A shared open from another handle is enough to keep the carry out.
  auto other = table::Table::open(resolve(next + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(other);
  const thirdparty::CarryOutcome r = thirdparty::carry(thirdparty::receivables(), whole_receivables, items);
  EXPECT_EQ(r.status, thirdparty::CarryStatus::Busy);
  EXPECT_NE(r.message.find("en uso"), std::string::npos);
  // Released before the table is read back. It started empty, so a single row would mean that the
  // refused carry had written something.
  other.reset();
  EXPECT_TRUE(carried(next).empty());
}

// Repeats the carry in child processes that die at a later and later write, until one finishes.
// After each, the table must hold either the old row or the complete result, never a mixture.
TEST_F(CarryTest, AKillLeavesNextYearsItemsAsTheyWereOrWhollyCarried) {
  const std::string next = thirdparty::next_opening_items();
  append_to(next, {{"130505", "800123456", "01", 1, "FRA.", "1", "OL", "", "", Date::ymd(2025, 1, 1), "99.00", "0", "F"}});
  const V before = carried(next);
  const auto items = age(thirdparty::receivables(), whole_receivables);
  // The items are aged first and the work areas then closed, so the files are not copied or
  // overwritten under tables this process still holds open.
  reset_db();
  const std::string dbf = output::find_nocase(resolve(next + ".DBF"));
  const std::string ntx = output::find_nocase(resolve(next + ".NTX"));
  // Table and index are kept as a pair and restored together each round, so every child starts
  // from the same state with an index that fits its table.
  std::filesystem::copy_file(dbf, dbf + ".keep");
  std::filesystem::copy_file(ntx, ntx + ".keep");
  V after;
  bool finished = false;
  int n = 0;
  // The write counts go 0, 1, 2 up to 6, then 8, 10, 12, 15 and on in growing steps: the first
  // writes are tried one by one, the later ones sampled. The limit of 300 ends the loop if no
  // child ever finishes.
  for (; !finished && n < 300; n += 1 + n / 6) {
    SCOPED_TRACE(n);
    std::filesystem::copy_file(dbf + ".keep", dbf, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(ntx + ".keep", ntx, std::filesystem::copy_options::overwrite_existing);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Installed in the child alone, so the parent's own reads and writes go on as usual. The
      // child leaves through _exit, which skips the test program's exit handlers and buffers. It
      // gives 0 for a carry done and 6 for one that was refused.
      vek::testing::DieAtWrite die(n);
      table::OsOverride guard(&die);
      ::_exit(thirdparty::carry(thirdparty::receivables(), whole_receivables, items) ? 0 : 6);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal counts as 128. Only 0, finished, and 3, cut short, are accepted,
    // so a crash or a refused carry fails the test instead of passing for a kill.
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    finished = rc == 0;
    const V now = carried(next);  // the open rolls back what the dead process left
    // The first state that differs from the old one becomes the reference. Were it a half-done
    // carry, the finished run would differ from it and fail the check below.
    if (after.empty() && now != before) after = now;
    EXPECT_TRUE(now == before || now == after) << n;
  }
  EXPECT_TRUE(finished);
  // The step is added once more after the finishing round, so a value above 5 means that at least
  // the rounds 0 to 4 were cut short.
  EXPECT_GT(n, 5);
  // The complete result is 50AA, 60FV and receipt 62; the old row 1OL must no longer be among
  // them.
  EXPECT_EQ(after.size(), 3u);
  EXPECT_EQ(std::count(after.begin(), after.end(), before[0]), 0);
}

}  // namespace
}  // namespace vek::test
