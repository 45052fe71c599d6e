// The reconciliation service: the work rows, the bank letters, ticks, the
// summary, the closing; and the faults the closing and the ticks must not
// make.
#include "documents/bank_reconciliation.h"

#include <sys/wait.h>
#include <unistd.h>

#include "bank_fixture.h"
#include "shell/sumctas.h"
#include "tests/support/os_faults.h"

namespace vek::test {
namespace {

using documents::bank::bank_letter;
using documents::bank::CloseResult;
using documents::bank::Summary;
using documents::bank::TickResult;

std::string figures(const Summary& s) {
  std::string out;
  const std::pair<const char*, Amount> all[] = {
      {"SDOANT", s.SDOANT}, {"CHMA", s.CHMA}, {"COMA", s.COMA},       {"CHEM", s.CHEM},
      {"CONS", s.CONS},     {"NODE", s.NODE}, {"NOCR", s.NOCR},       {"CHAE", s.CHAE},
      {"COMAM", s.COMAM},   {"CHEE", s.CHEE}, {"CONE", s.CONE},       {"NODX", s.NODX},
      {"NOCE", s.NOCE},     {"CONTABI", s.book_balance()}, {"CHEQUES", s.outstanding_cheques()},
      {"CONSIGN", s.outstanding_deposits()}, {"EXTRACT", s.statement_balance()}, {"CONCIL", s.reconciled()}};
  for (const auto& [name, v] : all) out += std::string(name) + "=" + v.str() + " ";
  return out;
}

TEST(BankLetter, EachRuleAndTheLinesNoRuleMatches) {
  struct Case {
    const char* letter;
    const char* document;
    const char* debit;
    const char* credit;
    const char* expected;
  } cases[] = {
      {"I", "R.C.", "0", "10", "D"},  // a cash receipt credited to the bank: a debit note
      {"I", "R.C.", "10", "0", "C"},  // debited: a deposit
      {"C", "CONS", "0", "10", "D"},
      {"C", "CONS", "10", "0", "C"},  // a deposit stays a deposit
      {"R", "BCOS", "0", "10", "D"},
      {"R", "BCOS", "10", "0", "R"},  // a credit note stays
      {"D", "BCOS", "10", "0", "R"},
      {"D", "BCOS", "0", "10", "D"},  // a debit note stays
      {"N", "Dcto", "0", "10", "D"},
      {"N", "Dcto", "10", "0", "C"},
      {"E", "0045", "10", "0", "C"},  // a disbursement into the account
      {"E", "0045", "0", "10", "E"},  // a cheque, its number in the document type
      // No rule: the side decides, so every line reaches a total.
      {"F", "FRA.", "10", "0", "C"},
      {"X", "", "0", "10", "D"},
      {"I", "CAJA", "10", "0", "C"},
      {"N", "OTRO", "0", "10", "D"},
      {"C", "OTRO", "0", "10", "D"},  // a deposit's letter on the credit side
      {"E", "", "0", "0", "E"},       // nothing to count: kept
  };
  for (const Case& c : cases)
    EXPECT_EQ(bank_letter(c.letter, c.document, Amount::parse(c.debit), Amount::parse(c.credit)), c.expected)
        << c.letter << " " << c.document << " " << c.debit << "/" << c.credit;
}

class Reconcile : public BankTest {};

TEST_F(Reconcile, AWorkedMonthFromTheBuildToTheClosing) {
  auto r = run();
  std::vector<std::string> letters;
  for (const auto& row : r->rec.rows()) letters.push_back(row.letter + rtrim(row.cheque) + ":" + row.period);
  EXPECT_EQ(letters, (std::vector<std::string>{"E0101:0326", "E0102:0326", "CR.C.:0326", "DBCOS:0326",
                                               "CCONS:0326", "E0099:0226"}));
  Summary first;
  first.SDOANT = Amount::parse("1000.00");
  first.CHMA = Amount::parse("80.00");
  first.CHEM = Amount::parse("350.00");
  first.CONS = Amount::parse("800.00");
  first.NODE = Amount::parse("20.00");
  EXPECT_EQ(figures(r->rec.summary(Amount::parse("1000.00"))), figures(first));

  EXPECT_EQ(r->tick("E", "0101", "200.00"), TickResult::Ticked);
  EXPECT_EQ(r->tick("C", "", "500.00"), TickResult::Ticked);
  EXPECT_EQ(r->tick("D", "", "20.00"), TickResult::Ticked);
  EXPECT_EQ(r->tick("E", "0099", "80.00"), TickResult::Ticked);
  const Summary s = r->rec.summary(Amount::parse("1000.00"));
  EXPECT_EQ(s.book_balance().str(), "1430.00");
  EXPECT_EQ(s.CHAE.str(), "80.00");
  EXPECT_EQ(s.CHEE.str(), "200.00");
  EXPECT_EQ(s.CONE.str(), "500.00");
  EXPECT_EQ(s.NODX.str(), "20.00");
  EXPECT_EQ(s.outstanding_cheques().str(), "150.00");
  EXPECT_EQ(s.outstanding_deposits().str(), "300.00");
  EXPECT_EQ(s.statement_balance().str(), "1280.00");
  EXPECT_EQ(stored_items(), (std::vector<std::string>{
                                kBank + "|E|0101|0.00|200.00|0.00|0.00|C|", kBank + "|C||500.00|0.00|0.00|0.00|C|",
                                kBank + "|D||0.00|20.00|0.00|0.00|C|", kBank + "|E|0099|0.00|80.00|0.00|0.00|C|"}));

  // A rerun shows the ticks again.
  r.reset();
  auto again = run();
  EXPECT_EQ(figures(again->rec.summary(Amount::parse("1000.00"))), figures(s));

  ASSERT_TRUE(again->rec.closable());
  again->items.reset();
  ASSERT_EQ(again->rec.close(items_path()), CloseResult::Closed);
  const std::vector<std::string> after = stored_items();
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(after[4], kBank + "|E|0102|0.00|150.00|0.00|0.00|1|0326");
  EXPECT_EQ(after[5], kBank + "|C|CONS|300.00|0.00|0.00|0.00|1|0326");
}

TEST_F(Reconcile, TicksTakeTheFirstUnclearedRowOfTheirLetter) {
  post({{"E", "0103", 6, "C", "50.00"}, {"E", "0103", 7, "C", "60.00"}, {"C", "CONS", 8, "D", "300.00"}});
  auto r = run();
  EXPECT_EQ(r->tick("E", "0103", "50.00"), TickResult::Ticked);
  EXPECT_EQ(r->tick("E", "0103", "60.00"), TickResult::Ticked);
  EXPECT_EQ(r->tick("C", "", "300.00"), TickResult::Ticked);
  EXPECT_EQ(r->tick("C", "", "300.00"), TickResult::Ticked);  // the second deposit of 300
  EXPECT_EQ(r->tick("C", "", "300.00"), TickResult::NotFound);
  EXPECT_EQ(r->tick("E", "0103", "60.00"), TickResult::NotFound);
  std::vector<std::string> cleared;
  for (const auto& row : r->rec.rows())
    if (!row.listed()) cleared.push_back(row.letter + rtrim(row.cheque) + ":" + row.debit.str() + row.credit.str());
  EXPECT_EQ(cleared, (std::vector<std::string>{"CCONS:300.000.00", "E0103:0.0050.00", "E0103:0.0060.00",
                                               "CCONS:300.000.00"}));
  EXPECT_TRUE(r->rec.closable());
  EXPECT_EQ(stored_items().size(), 4u) << "a refused tick stores nothing";
}

TEST_F(Reconcile, AStatementOnlyItemIsAddedListedAsAnErrorAndStopsTheClosing) {
  auto r = run();
  EXPECT_EQ(r->tick("R", "", "15.00"), TickResult::NotFound);
  EXPECT_TRUE(stored_items().empty());
  EXPECT_EQ(r->tick("R", "", "15.00", true), TickResult::Ticked);
  const auto rows = r->rec.rows();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.back().letter, "R");
  EXPECT_TRUE(rows.back().earlier) << "a row added by a tick has no period";
  EXPECT_TRUE(rows.back().error());
  EXPECT_EQ(r->rec.summary(Amount()).NOCE.str(), "15.00");
  EXPECT_FALSE(r->rec.closable());
  const auto before = stored_items();
  r->items.reset();
  EXPECT_EQ(r->rec.close(items_path()), CloseResult::Refused);
  EXPECT_EQ(stored_items(), before);
}

// Fault: the closing check netted the errors, so a statement debit of 100
// and a statement credit of 100 that match nothing let the month close.
TEST_F(Reconcile, ErrorsThatNetToZeroStillRefuseTheClosing) {
  auto r = run();
  ASSERT_EQ(r->tick("R", "", "100.00", true), TickResult::Ticked);
  ASSERT_EQ(r->tick("D", "", "100.00", true), TickResult::Ticked);
  EXPECT_FALSE(r->rec.closable());
}

// Fault: every account's statement entries were applied to the account
// reconciled; the other bank's entry for 300 cleared this bank's deposit.
TEST_F(Reconcile, AnotherAccountsEntriesNeverReachTheRows) {
  item({{"HOCODIGO", kOtherBank}, {"HOC1", "C"}, {"HODEBIT", "300.00"}, {"HOTIPO", "C"}, {"HBREGIS", "1"}});
  auto r = run();
  for (const auto& row : r->rec.rows()) EXPECT_TRUE(row.bank_debit.is_zero()) << row.letter << row.cheque;
  EXPECT_EQ(r->rec.rows().size(), 6u);
  // The other bank reconciled alone sees its own entry and pending item only.
  r.reset();
  auto other = run(kOtherBank);
  const auto rows = other->rec.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rtrim(rows[0].cheque), "0777");
  EXPECT_EQ(rows[1].bank_debit.str(), "300.00");
}

// Fault: every start deleted the month's closed pending rows, so opening
// the month again and leaving without closing lost the outstanding cheques
// that the next month's carry takes.
TEST_F(Reconcile, ARunThatDoesNotCloseKeepsTheClosedPendingRows) {
  item({{"HOCODIGO", kBank}, {"HOC1", "E"}, {"HOC2", "0102"}, {"HOCREDI", "150.00"}, {"HOTIPO", "1"},
        {"HOANOME", "0326"}});
  const auto before = stored_items();
  {
    auto r = run();
    EXPECT_EQ(r->tick("E", "0101", "200.00"), TickResult::Ticked);
  }
  const auto after = stored_items();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);
}

TEST_F(Reconcile, TheBookNewBalanceIsTheAccountsBalanceWhateverTheLetters) {
  post({{"F", "FRA.", 9, "D", "70.00"}, {"X", "", 10, "C", "12.50"}, {"I", "CAJA", 11, "D", "5.00"},
        {"C", "CONS", 12, "C", "1.00"}, {"D", "BCOS", 13, "D", "3.00"}});
  auto r = run("11100501*-");
  auto m = master();
  ASSERT_TRUE(m->seek_exact("11100501*"));
  const PeriodBalance b = period_balance([&](std::string_view f) { return m->n(f); }, 3);
  const Summary s = r->rec.summary(b.before);
  EXPECT_EQ(s.book_balance(), b.through) << figures(s);
}

// Two workstations tick the same account: the second applies the first's
// entry before matching, so one deposit is cleared once; while one holds
// the lock the other is refused and writes nothing.
TEST_F(Reconcile, TwoWorkstationsTickingOneAccountClearAnItemOnce) {
  auto a = run(kBank, "BANCA");
  auto b = run(kBank, "BANCB");
  EXPECT_EQ(a->tick("C", "", "300.00"), TickResult::Ticked);
  EXPECT_EQ(b->tick("C", "", "300.00"), TickResult::NotFound);
  EXPECT_EQ(b->rec.summary(Amount()).CONE.str(), "300.00") << "b sees a's tick";

  ASSERT_TRUE(a->items->lock_file());
  EXPECT_EQ(b->tick("E", "0101", "200.00"), TickResult::Locked);
  a->items->unlock();
  EXPECT_EQ(stored_items().size(), 1u);
}

TEST_F(Reconcile, TheClosingIsRefusedWhileTheItemsAreOpenElsewhere) {
  auto r = run();
  ASSERT_EQ(r->tick("E", "0101", "200.00"), TickResult::Ticked);
  const auto before = stored_items();
  EXPECT_EQ(r->rec.close(items_path()), CloseResult::Locked) << "its own shared open is another open";
  EXPECT_EQ(stored_items(), before);
}

// A kill at any write of the closing leaves the old items or the new ones.
TEST_F(Reconcile, AKillDuringTheClosingLeavesTheOldItemsOrTheNew) {
  item({{"HOCODIGO", kBank}, {"HOC1", "E"}, {"HOC2", "0500"}, {"HOCREDI", "9.00"}, {"HOTIPO", "1"},
        {"HOANOME", "0326"}});
  const auto old_rows = stored_items();
  std::vector<std::string> new_rows;
  {
    auto r = run(kBank, "BANCNEW");
    r->items.reset();
    ASSERT_EQ(r->rec.close(items_path()), CloseResult::Closed);
    new_rows = stored_items();
  }
  ASSERT_NE(new_rows, old_rows);
  // Back to the old content for each kill.
  for (long n : {0L, 1L, 3L, 6L, 10L, 20L, 40L}) {
    {
      auto t = table::Table::open(items_path(), table::OpenMode::Exclusive);
      ASSERT_TRUE(t);
      t->zap();
      add(*t, {{"HOCODIGO", kBank}, {"HOC1", "E"}, {"HOC2", "0500"}, {"HOCREDI", "9.00"}, {"HOTIPO", "1"},
               {"HOANOME", "0326"}});
      t->commit();
    }
    ASSERT_EQ(stored_items(), old_rows);
    const pid_t pid = fork();
    if (pid == 0) {
      auto r = run(kBank, "BANCKILL");
      r->items.reset();
      testing::DieAtWrite die(n);
      table::OsOverride guard(&die);
      r->rec.close(items_path());
      ::_exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto now = stored_items();
    EXPECT_TRUE(now == old_rows || now == new_rows) << "killed after " << n << " writes";
  }
}

}  // namespace
}  // namespace vek::test
