// The trial balances run from their menu routines on the small master.
#include "statement_fixture.h"

namespace vek::test {
namespace {

using TrialBalance = StatementTest;

// "Continuar", the printer-ready prompt, the title and date, the
// destination letter.
std::string to(const std::string& destination) { return "S{Enter}{Enter}{Enter}" + destination; }

TEST_F(TrialBalance, ByAccountsWholeToTheScreen) {
  run("V96BAAC", to("P") + "N" + "DS" + kReport + "{Esc}S");
  std::cout << numbered(page());
}

}  // namespace
}  // namespace vek::test
