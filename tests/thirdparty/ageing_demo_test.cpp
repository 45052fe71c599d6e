// The ageing over the demo company's first quarter, as a person runs it
// after the installation: receipts and payments name their invoices, so
// the receivables' items are the invoices' open balances, and the report
// ends on the books' balance of the account.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "tests/shell/signin_fixture.h"
#include "tests/support/run_keys.h"

namespace vek::testing {
namespace {

class AgeingDemoTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    tree.with_demo_books();
    signed_in_as_administrator("03");
    st().VEKM = st().MES;
  }
  void run_to_viewer(const char* routine, std::string_view keys) { run_routine_to_wait(mc, routine, keys); }
  static std::string report(const char* name) {
    std::ifstream f(output::find_nocase(resolve(std::string("\\VEKTORA\\VEKTXT\\") + name + ".TXT")), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // Debits less credits of an account's lines in periods 1-3.
  static Amount books_balance(const std::string& account) {
    Amount balance;
    const std::string& h = st().HMOV;
    for (const char* p : {"01", "02", "03"}) {
      auto t = table::Table::open(resolve(h.substr(0, h.size() - 2) + p + ".DBF"), table::OpenMode::Shared);
      if (!t) continue;
      for (t->go_top(); !t->eof(); t->skip())
        if (t->c("HOCODIGO").compare(0, account.size(), account) == 0) balance = balance + t->n("HODEBIT") - t->n("HOCREDI");
    }
    return balance;
  }
  static std::string line_with(const std::string& text, const std::string& what) {
    size_t at = text.find(what);
    if (at == std::string::npos) return "";
    const size_t from = text.rfind('\n', at);
    return text.substr(from == std::string::npos ? 0 : from + 1, text.find('\n', at) - (from == std::string::npos ? 0 : from + 1));
  }
};

TEST_F(AgeingDemoTest, ReceivablesEndOnTheBooksBalanceWithTheReceiptsInTheirInvoices) {
  run_to_viewer("V96RES1", "S{Enter}{Enter}P130505{Enter}{Enter}{Enter}S1{Enter}3{Enter}{Enter}");
  const std::string text = report("RES1");
  const std::string total = line_with(text, "TOTAL CARTERA  ");
  ASSERT_NE(total, "") << text;
  EXPECT_NE(total.find(transform(books_balance("130505"), "999,999,999.99")), std::string::npos)
      << total << "\n" << books_balance("130505").str();
  // Only January's first receipt, dated before its customer's invoice,
  // stands alone as an advance; every other one is in its invoice.
  size_t receipts = 0;
  for (size_t at = 0; (at = text.find("R.C.", at)) != std::string::npos; ++at) ++receipts;
  EXPECT_EQ(receipts, 1u) << text;
  EXPECT_NE(line_with(text, "R.C.").find("Error"), std::string::npos) << text;
}

TEST_F(AgeingDemoTest, PayablesPaidInTheirMonthLeaveNothingOpen) {
  run_to_viewer("V96RES2", "S{Enter}{Enter}P220505{Enter}{Enter}S1{Enter}3{Enter}{Enter}");
  const std::string text = report("RES2");
  EXPECT_EQ(text.find("CxP"), std::string::npos) << text;
  EXPECT_NE(line_with(text, "TOTAL PROVEEDORES").find("0.0"), std::string::npos) << text;
  EXPECT_TRUE(books_balance("220505").is_zero());
}

}  // namespace
}  // namespace vek::testing
