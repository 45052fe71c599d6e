// The VAT withholding certificates end to end: the destination in force,
// two copies a page, the refusals of the loop over third parties.
//
// Besides the withholding fixture's lines, the supplier 800123456 has VAT
// withheld at 15.00 on two sub-accounts of 2367: base 190,000 withheld
// 28,500 on 236705 and base 100,000 withheld 15,001 (a peso over) on
// 236710; both fall into the concept 236701.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "withholding_fixture.h"

namespace vek::test {
namespace {

class VatCertificate : public WithholdingTest {
 protected:
  void SetUp() override {
    WithholdingTest::SetUp();
    {
      auto m = master();
      for (auto [code, name] : {std::pair{"236701*", "IVA RETENIDO REGIMEN COMUN"}, {"236705*", "IVA 15"}, {"236710*", "IVA 15 SERVICIOS"}})
        add(*m, {{"HMCODIGO", code}, {"HMCUENTA", name}});
      auto t = third_parties();
      add(*t, {{"HTCODIGO", "        55"}, {"HTNOMBRE", "SIN IDENTIDAD"}, {"HTCLASES", "C"}});
    }
    post_withheld({{"236705", "800123456", "C", "28500.00", "190000", "15.00"},
                   {"236710", "800123456", "C", "15001.00", "100000", "15.00"}},
                  80);
  }
};

// "Continuar", the printer prompt, the months, "Continuar", the city, the
// certificate's heading, year and date.
const std::string kStart = "S{Enter}1{Enter}3{Enter}S{Enter}{Enter}{Enter}{Enter}";

TEST_F(VatCertificate, WithTheScreenInForceTheCertificateGoesToItsOwnFileAndTheViewer) {
  State& s = st();
  s.IMPARC = 2;  // a report before chose the screen: its strings are blanks
  s.L15 = s.L14 = s.L71 = s.L72 = s.L = " ";
  s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\BALANCE.TXT";
  query_to_wait("V96RET3", kStart + "800123456{Enter}S");
  EXPECT_TRUE(on_screen("certiva.txt")) << mc.dump();
  std::string bytes;
  ASSERT_TRUE(output::read_file(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CERTIVA.TXT")), bytes));
  // No printer code: only line and page ends below a blank.
  std::string codes;
  for (char ch : bytes)
    if (static_cast<unsigned char>(ch) < 32 && ch != '\r' && ch != '\n' && ch != '\f') codes += ch;
  EXPECT_EQ(codes, "");
  const std::vector<std::string> page = report("CERTIVA.TXT");
  // Two copies, the second 33 rows below the first.
  std::vector<size_t> totals;
  for (size_t i = 0; i < page.size(); ++i)
    if (page[i].find("TOTAL RETENIDO") != std::string::npos) totals.push_back(i);
  ASSERT_EQ(totals.size(), 2u) << joined(page);
  EXPECT_EQ(totals[1] - totals[0], 33u);
  // One concept for both sub-accounts; the posted total a peso over, shown
  // as the difference above it.
  const std::string row = line_with(page, "IVA RETENIDO REGIMEN COMUN");
  EXPECT_NE(row.find("15.00%"), std::string::npos) << joined(page);
  EXPECT_NE(row.find("290,000.00"), std::string::npos) << joined(page);
  EXPECT_NE(row.find("43,500.00"), std::string::npos) << joined(page);
  EXPECT_NE(page[totals[0] - 2].find("Aprox."), std::string::npos) << joined(page);
  EXPECT_NE(page[totals[0] - 2].find("1.00"), std::string::npos) << joined(page);
  EXPECT_NE(page[totals[0]].find("43,501.00"), std::string::npos) << joined(page);
  // Paid in the company's domicile: the city was left blank.
  EXPECT_NE(line_with(page, "de Impuestos Nacionales de ").find(L("BOGOTÁ D.C.")), std::string::npos) << joined(page);
  EXPECT_NE(line_with(page, "PROVEEDOR SA"), "") << joined(page);
  // The last report's file is left alone.
  EXPECT_EQ(st().ARCH, "\\VEKTORA\\VEKTXT\\BALANCE.TXT");
}

TEST_F(VatCertificate, OnAFreshStartItGoesToThePrinter) {
  ASSERT_EQ(st().IMPARC, 1);
  query("V96RET3", kStart + "800123456{Enter}S0{Enter}S");
  const std::string printed = file_at_root("printed");
  EXPECT_NE(printed.find("43,501.00"), std::string::npos) << printed;
  EXPECT_NE(printed.find("TOTAL RETENIDO"), std::string::npos) << printed;
  EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CERTIVA.TXT"))));
}

TEST_F(VatCertificate, ThirdPartiesThatCannotBeCertifiedAreRefused) {
  query_to_wait("V96RET3", kStart + "4444{Enter}");
  EXPECT_TRUE(on_screen("Tercero no existe")) << mc.dump();
  query_to_wait("V96RET3", kStart + "55{Enter}");
  EXPECT_TRUE(on_screen("No tiene identificación")) << mc.dump();
  // Leaving asks to be sure: N asks the third party again.
  query("V96RET3", kStart + "0{Enter}N0{Enter}S");
  EXPECT_EQ(file_at_root("printed"), "");
}

}  // namespace
}  // namespace vek::test
