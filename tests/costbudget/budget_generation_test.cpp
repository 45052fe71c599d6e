// The budget's execution generated from the books: which concept a line's
// account goes to, the execution rows and the concepts' four levels summed
// from the demo's first quarter and from small fixtures of lines (an
// auxiliary, cancelling debits and credits, a line without third party,
// income), generating twice, the unmatched row's name, the budget held
// elsewhere, and a kill at every write of the rewrite.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "catalog/codes.h"
#include "costbudget/budget_generation.h"
#include "platform/output/output.h"
#include "tests/costbudget/budget_fixture.h"
#include "tests/support/os_faults.h"

namespace vek::testing {
namespace {

using costbudget::Bindings;
using costbudget::execution_key;
using costbudget::generate_execution;

TEST(BudgetBinding, ALineGoesToTheFirstSlotThatBeginsWithItsAccount) {
  Bindings b;
  b.bind("519530", {"51953001"});                  // an auxiliary bound
  b.bind("519535", {"519535"});                    // a sub-account bound
  b.bind("513599", {"513525"});                    // one account bound twice in slot 1:
  b.bind("513500", {"513525"});                    //   the lower code takes it
  b.bind("520505", {"", "", "521005"});            // slot 3 of one concept ...
  b.bind("529999", {"521005"});                    // ... loses to slot 1 of another
  b.bind("540000", {"", "", "", "", "", "", "", "", "541010"});  // slot 9 still binds
  struct Case {
    const char* account;
    const char* concept_code;
  };
  const Case cases[] = {
      {"51953001", "519530"},  // the auxiliary's own lines
      {"519530", "519530"},    // an 8-digit slot also takes its sub-account's lines
      {"51953002", ""},        // but not another auxiliary's
      {"519535", "519535"},
      {"51953501", ""},        // a 6-digit slot does not take the auxiliaries
      {"513525", "513500"},
      {"521005", "529999"},
      {"541010", "540000"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(b.concept_for(c.account), c.concept_code) << c.account;
}

TEST(BudgetBinding, TheAccountOfAMovementCodeIsReadFromWhereItsMarkStands) {
  EXPECT_EQ(costbudget::line_account(catalog::posting_code("519530", "800765432")), "519530");
  EXPECT_EQ(costbudget::line_account(catalog::posting_code("51953001", "800765432")), "51953001");
  EXPECT_EQ(costbudget::line_account(padr("519530*-", 20)), "519530");
  EXPECT_EQ(costbudget::line_account("5195*"), "");
}

class BudgetGeneration : public BudgetTest {};

TEST_F(BudgetGeneration, TheQuartersLinesReachTheirConceptsLevelsAndThirdParties) {
  expense_chain({"519530"});
  concept_row("4", "INGRESOS");
  concept_row("41", "OPERACIONALES");
  concept_row("4135", "COMERCIO");
  concept_row("413505", "VENTA DE MERCANCIAS", {"413505"});
  costbudget::GenerationTotals totals;
  ASSERT_TRUE(generate_execution(1, 3, &totals));

  const Amount paper = net("519530*-", 1, 3);
  ASSERT_TRUE(paper > Amount());
  const auto row = row_of(execution_key("519530", "800765432"));
  EXPECT_EQ(row.executed, paper);
  EXPECT_EQ(row.name, third_name("800765432"));
  EXPECT_TRUE(row.budgeted.is_zero());
  for (const char* level : {"5*", "51*", "5195*", "519530*"}) EXPECT_EQ(row_of(level).executed, paper) << level;

  // Income: credits over debits give a negative execution.
  const Amount sales = net("413505*-", 1, 3);
  ASSERT_TRUE(sales < Amount());
  EXPECT_EQ(row_of("4*").executed, sales);
  EXPECT_EQ(row_of("413505*").executed, sales);

  // An account no concept binds: the unmatched row of its third party,
  // named by the account and the third party, added to no concept.
  const auto fees = row_of(execution_key("ZZZZZZ", "899999094"));
  EXPECT_EQ(fees.executed, net(catalog::posting_code("513525", "899999094"), 1, 3));
  EXPECT_EQ(fees.name, "513525-" + third_name("899999094"));

  // Every line of classes 4-7 went somewhere: the rows add up to the totals.
  Amount all;
  for (const auto& [code, f] : budget())
    if (code.size() > 7 && code[6] == '*' && code[7] == '-') all += f.executed;
  EXPECT_EQ(all, totals.debits - totals.credits);
  EXPECT_EQ(totals.debits - totals.credits, net("4", 1, 3) + net("5", 1, 3) + net("6", 1, 3) + net("7", 1, 3));
}

TEST_F(BudgetGeneration, SmallLinesAreSummedAndEveryOldExecutionRowIsReplaced) {
  expense_chain({"51953001"});
  line("04", catalog::posting_code("51953001", "800765432"), "7.00");         // the auxiliary
  line("04", catalog::posting_code("519530", "800765432"), "50.00");          // cancelling lines
  line("04", catalog::posting_code("519530", "800765432"), "0", "50.00");
  line("04", padr("519530*-", 20), "3.00");                                   // without third party
  ASSERT_TRUE(generate_execution(4, 4));
  const Snapshot first = budget();
  EXPECT_EQ(row_of(execution_key("519530", "800765432")).executed, Amount::parse("7.00"));
  EXPECT_EQ(row_of("519530*-").executed, Amount::parse("3.00"));
  EXPECT_EQ(row_of("5*").executed, Amount::parse("10.00"));
  EXPECT_EQ(row_of("519530*").executed, Amount::parse("10.00"));

  // The same months again: the same rows and amounts, nothing doubled.
  ASSERT_TRUE(generate_execution(4, 4));
  EXPECT_EQ(budget(), first);

  // Another range replaces them all, the row without third party too.
  ASSERT_TRUE(generate_execution(5, 5));
  const Snapshot after = budget();
  EXPECT_EQ(after.count("519530*-"), 0u);
  EXPECT_EQ(after.count(rtrim(execution_key("519530", "800765432"))), 0u);
  EXPECT_TRUE(row_of("5*").executed.is_zero());
  EXPECT_EQ(after.size(), 4u);
}

TEST_F(BudgetGeneration, AnUnmatchedRowIsNamedOnceByItsFirstLine) {
  expense_chain({"519530"});
  line("04", catalog::posting_code("529505", "800765432"), "1.00");
  line("04", catalog::posting_code("529505", "800765432"), "2.00");
  line("04", catalog::posting_code("531520", "800765432"), "4.00");
  line("04", catalog::posting_code("529505", "12345"), "8.00");  // no such third party
  ASSERT_TRUE(generate_execution(4, 4));
  const auto row = row_of(execution_key("ZZZZZZ", "800765432"));
  EXPECT_EQ(row.name, "529505-" + third_name("800765432"));
  EXPECT_EQ(row.executed, Amount::parse("7.00"));
  EXPECT_EQ(row_of(execution_key("ZZZZZZ", "12345")).name, "529505- 3o ERRADO");
  EXPECT_TRUE(row_of("5*").executed.is_zero());
}

TEST_F(BudgetGeneration, ABudgetHeldElsewhereChangesNothing) {
  expense_chain({"519530"});
  ASSERT_TRUE(generate_execution(1, 1));
  const Snapshot before = budget();
  line("02", catalog::posting_code("519530", "800765432"), "99.00");
  {
    auto other = shared("HY");  // another workstation's browse
    const catalog::Outcome r = generate_execution(1, 3);
    EXPECT_EQ(r.status, catalog::Status::LockRefused);
  }
  EXPECT_EQ(budget(), before);
  EXPECT_EQ(generate_execution(0, 3).status, catalog::Status::Refused);
  EXPECT_EQ(generate_execution(3, 2).status, catalog::Status::Refused);
  EXPECT_EQ(generate_execution(1, 13).status, catalog::Status::Refused);
}

TEST_F(BudgetGeneration, AMissingBudgetIsNamedNotTakenForALock) {
  reset_db();
  std::filesystem::remove(output::find_nocase(resolve(base("HY") + ".DBF")));
  const catalog::Outcome r = generate_execution(1, 3);
  EXPECT_EQ(r.status, catalog::Status::Refused);
  EXPECT_NE(r.message.find("HY0126.DBF"), std::string::npos) << r.message;
}

// Killed at its Nth write, for every N until it completes: each time the
// budget is the old one or the new one whole, never a mixture.
TEST_F(BudgetGeneration, AKillAtAnyWriteLeavesTheOldBudgetOrTheNewOne) {
  expense_chain({"519530"});
  ASSERT_TRUE(generate_execution(1, 1));
  const Snapshot old = budget();
  std::vector<std::pair<long, Snapshot>> after_kill;
  bool completed = false;
  for (long n = 0; n < 400 && !completed; ++n) {
    reset_db();
    const pid_t pid = ::fork();
    if (pid == 0) {
      DieAtWrite die(n);
      table::OsOverride guard(&die);
      const bool ok = static_cast<bool>(generate_execution(1, 3));
      ::_exit(ok ? 0 : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) completed = true;
    else ASSERT_EQ(WEXITSTATUS(status), 3) << "write " << n;
    after_kill.emplace_back(n, budget());
  }
  ASSERT_TRUE(completed);
  const Snapshot fresh = budget();
  EXPECT_NE(fresh, old);
  ASSERT_TRUE(generate_execution(1, 3));
  EXPECT_EQ(budget(), fresh);
  for (const auto& [n, s] : after_kill) EXPECT_TRUE(s == old || s == fresh) << "killed at write " << n;
}

// The demo company's own budget, generated from its first quarter: each
// concept's execution is the movement of the accounts bound to it.
class DemoBudget : public BudgetTest {
 protected:
  bool keeps_demo_budget() const override { return true; }
};

TEST_F(DemoBudget, ItsExecutionIsTheQuartersMovementOfItsAccounts) {
  ASSERT_TRUE(generate_execution(1, 3));
  struct Case {
    const char* code;
    std::vector<const char*> accounts;
  };
  const Case cases[] = {
      {"519530*", {"519530"}},
      {"513500*", {"513525", "513530"}},
      {"5135*", {"513525", "513530"}},
      {"51*", {"510506", "513525", "513530", "519530"}},
      {"613505*", {"613505"}},
  };
  for (const Case& c : cases) {
    Amount expected;
    for (const char* a : c.accounts) expected += net(std::string(a) + "*-", 1, 3);
    auto t = shared("HY");
    ASSERT_TRUE(t->seek_exact(padr(c.code, 20))) << c.code;
    EXPECT_EQ(t->n("HPEJECUT"), expected) << c.code;
    EXPECT_FALSE(t->n("HPPRESUP").is_zero()) << c.code;
  }
}

}  // namespace
}  // namespace vek::testing
