// The budget's execution reports (V96PRE4, V96PRE5).
#include <gtest/gtest.h>

#include "costbudget/budget_execution.h"
#include "tests/costbudget/budget_fixture.h"

namespace vek::testing {
namespace {

class BudgetExecution : public BudgetTest {};

TEST_F(BudgetExecution, Debug) {
  expense_chain({"519530"});
  run_to_wait("V96PRE4", "");
  std::cout << screen();
  run_to_wait("V96PRE4", "{Enter}{Enter}P");
  std::cout << screen();
  run_to_wait("V96PRE4", "{Enter}{Enter}PE");
  std::cout << screen();
}

}  // namespace
}  // namespace vek::testing
