// The cost-centre reports and ledgers over the demo company's posted
// quarter (the installer's vouchers, posted through the posting service):
// the payroll and the services by centre 01 (administration) and 02 (sales).
#include "tests/statements/statement_fixture.h"

namespace vek::test {
namespace {

class DemoCentres : public StatementTest {
 protected:
  bool on_demo_quarter() const override { return true; }
  std::string first_with(const std::string& file, const std::string& text) {
    for (const std::string& l : page(file))
      if (l.find(text) != std::string::npos) return l;
    return "";
  }
  int count_of(const std::string& file, const std::string& text) {
    int n = 0;
    for (const std::string& l : page(file)) n += l.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(DemoCentres, TheQuartersBalancesAndLedgers) {
  // The balances by accounts with movement, to the file.
  run("V96CS04", "S{Enter}{Enter}{Enter}P" "ES" + kReport + "{Esc}S");
  EXPECT_EQ(first_with("CS04", "01.5105"),
            row({{1, "01.5105"}, {13, "GASTOS DE PERSONAL"}, {49, digs("5600000.00")}, {68, digs("2800000.00")},
                 {87, digs("0.00")}, {106, digs("8400000.00")}}))
      << numbered(page("CS04"));
  EXPECT_NE(first_with("CS04", "VENTAS"), "") << numbered(page("CS04"));
  // The auxiliary ledger of the quarter, from January.
  set_period("01", 26);
  build_file_names();
  st().VEKA = "2026";
  run("V96CS08", "S{Enter}{Enter}P" "{Enter}{Enter}{Enter}{Enter}03{Enter}A" + kReport + "{Esc}");
  EXPECT_EQ(count_of("CS08", "NOMINA DEL MES"), 6) << numbered(page("CS08"));
  // One centre, account and third party over the quarter.
  run("V96CS06", "S{Enter}{Enter}P" "01510506{Enter}79123456{Enter}S" "1{Enter}3{Enter}" + kReport + "{Esc}");
  EXPECT_NE(first_with("AUXI", "SALDO_FINAL").find("8,400,000.00"), std::string::npos) << numbered(page("AUXI"));
}

}  // namespace
}  // namespace vek::test
