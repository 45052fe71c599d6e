// The budget's valuation (V96PRE2) and the generation's screen (V96PRE3) on
// the in-memory console over the demo company: values added up a concept's
// four levels and kept from one code to the next, a negative value, a
// missing level refused, and the range of months asked before anything is
// read or written.
#include <gtest/gtest.h>

#include "costbudget/budget_generation.h"
#include "tests/costbudget/budget_fixture.h"

namespace vek::testing {
namespace {

class BudgetValuation : public BudgetTest {
 protected:
  void SetUp() override {
    BudgetTest::SetUp();
    concept_row("1", "ACTIVO");
    concept_row("11", "DISPONIBLE");
    concept_row("1105", "CAJA");
    concept_row("110505", "CAJA GENERAL");
    concept_row("110510", "CAJA MENOR");
  }
  static std::vector<std::string> budgeted(const std::vector<std::string>& codes) {
    std::vector<std::string> out;
    for (const std::string& c : codes) out.push_back(row_of(c).budgeted.str());
    return out;
  }
};

const std::vector<std::string> kChain = {"1*", "11*", "1105*", "110505*"};

TEST_F(BudgetValuation, AValueIsAddedToTheConceptAndItsThreeParents) {
  // 1000, then 500 on the same code: 1500 on all four; the other
  // sub-account and the rows below are left alone.
  run_catalogue("V96PRE2", "{F2}110505{Enter}1000{Enter}S110505{Enter}500{Enter}SF{Enter}");
  EXPECT_EQ(budgeted(kChain), std::vector<std::string>(4, "1500.00"));
  EXPECT_TRUE(row_of("110510*").budgeted.is_zero());
  // A negative value lowers the concept and its parents; "No" adds nothing.
  run_catalogue("V96PRE2", "{F2}110505{Enter}-200{Enter}S110505{Enter}{Enter}NF{Enter}");
  EXPECT_EQ(budgeted(kChain), std::vector<std::string>(4, "1300.00"));
  // Another sub-account adds to the shared parents only.
  run_catalogue("V96PRE2", "{F2}110510{Enter}50{Enter}SF{Enter}");
  EXPECT_EQ(budgeted({"1*", "11*", "1105*", "110505*", "110510*"}),
            (std::vector<std::string>{"1350.00", "1350.00", "1350.00", "1300.00", "50.00"}));
}

TEST_F(BudgetValuation, TheValueIsKeptFromOneCodeToTheNext) {
  run_catalogue("V96PRE2", "{F2}110505{Enter}250{Enter}S110510{Enter}{Enter}SF{Enter}");
  EXPECT_EQ(row_of("110505*").budgeted.str(), "250.00");
  EXPECT_EQ(row_of("110510*").budgeted.str(), "250.00");
  EXPECT_EQ(row_of("1*").budgeted.str(), "500.00");
}

TEST_F(BudgetValuation, AConceptWithAMissingLevelIsNotValued) {
  concept_row("110605", "HUERFANO");  // no 1106
  run_to_wait("V96PRE2", "{F2}110605{Enter}");
  EXPECT_GE(row_showing("Cuenta  NO CREADA"), 0) << screen();
  EXPECT_GE(row_showing("No creado"), 0) << screen();
  // Acknowledged, the code is asked again; a short code too.
  run_catalogue("V96PRE2", "{F2}110605{Enter}{Enter}1105{Enter}F{Enter}");
  for (const auto& [code, f] : budget()) EXPECT_TRUE(f.budgeted.is_zero()) << code;
  // The service refuses it whole as well.
  reset_db();
  auto hy = shared("HY");
  hy->set_order(1);
  const catalog::Outcome r = costbudget::add_budget(*hy, "110605", Amount::parse("10"));
  EXPECT_EQ(r.status, catalog::Status::Refused);
  hy.reset();
  for (const auto& [code, f] : budget()) EXPECT_TRUE(f.budgeted.is_zero()) << code;
}

TEST_F(BudgetValuation, AValueRefusedByALockChangesNothing) {
  auto other = shared("HY");
  ASSERT_TRUE(other->lock_file());  // another workstation writing
  auto mine = shared("HY");
  const catalog::Outcome r = costbudget::add_budget(*mine, "110505", Amount::parse("10"));
  EXPECT_EQ(r.status, catalog::Status::LockRefused);
  other->unlock();
  mine.reset();
  other.reset();
  for (const auto& [code, f] : budget()) EXPECT_TRUE(f.budgeted.is_zero()) << code;
}

class BudgetGenerationScreen : public BudgetTest {};

TEST_F(BudgetGenerationScreen, TheRangeIsAskedUntilTheFirstIsNotAfterTheLast) {
  expense_chain({"519530"});
  // 3 to 1 is asked again; 1 to 3 runs, its totals shown and acknowledged.
  run_to_wait("V96PRE3", "3{Enter}1{Enter}1{Enter}3{Enter}");
  EXPECT_GE(row_showing("Cuadre"), 0) << screen();
  EXPECT_EQ(row_of("5*").executed, net("519530*-", 1, 3));
  // The debits and credits of every line of classes 4-7 read.
  Amount debits, credits;
  for (int m = 1; m <= 3; ++m) {
    const Sums s = movement_sums(strzero(m, 2), [](const std::string& c) { return c[0] >= '4' && c[0] <= '7'; });
    debits += s.debits;
    credits += s.credits;
  }
  EXPECT_EQ(mc.text_at(15, 17, 19), transform(debits, st().DIGS)) << screen();
  EXPECT_EQ(mc.text_at(16, 17, 19), transform(credits, st().DIGS)) << screen();
}

TEST_F(BudgetGenerationScreen, NoAnswerChangesNothing) {
  expense_chain({"519530"});
  run_routine_keys(mc, "V96PRE3", "N");
  EXPECT_TRUE(row_of("5*").executed.is_zero());
}

}  // namespace
}  // namespace vek::testing
