// The income tax and ICA certificates end to end: the lines gathered from
// the months, one certificate per third party to the screen, the printer
// and the text-printing program.
//
// Besides the withholding fixture's lines, the supplier 900 (an identity
// card) has in March, on 236540:
//   base 600,000 at 03.50 withheld 21,000; base 400,000 at 03.50, 14,000;
//   base 100,000 at 11.00, 11,000; and 5,000 withheld with no base at 03.50
// and the internal code 12 has in February base 100,000 at 03.50, 3,500.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/nit.h"
#include "withholding_fixture.h"

namespace vek::test {
namespace {

class IncomeCertificate : public WithholdingTest {
 protected:
  void SetUp() override {
    WithholdingTest::SetUp();
    {
      auto t = third_parties();
      add(*t, {{"HTCODIGO", "       900"}, {"HTNOMBRE", "PERSONA NATURAL"}, {"HTCLASES", "N"}});
      change(*t, "        12", {{"HTIDENTI", "79111222"}});
    }
    post_withheld({{"236540", "900", "C", "21000.00", "600000", "03.50"},
                   {"236540", "900", "C", "14000.00", "400000", "03.50"},
                   {"236540", "900", "C", "11000.00", "100000", "11.00"},
                   {"236540", "900", "C", "5000.00", "0", "03.50"}},
                  60);
    post_withheld_in("02", {{"236540", "12", "C", "3500.00", "100000", "03.50"}}, 70);
  }
  // The certificate rows (from the concept header to the total) as
  // "concept rate base withheld", trimmed.
  static std::vector<std::string> rows(const std::vector<std::string>& page, size_t from = 0) {
    std::vector<std::string> out;
    bool in = false;
    for (size_t i = from; i < page.size(); ++i) {
      const std::string& r = page[i];
      if (r.find("CONCEPTO") != std::string::npos && r.find("PORCENTAJE") != std::string::npos) {
        in = true;
        continue;
      }
      if (!in) continue;
      if (r.find("TOTAL RETENIDO") != std::string::npos) {
        out.push_back(join(r));
        break;
      }
      if (r.find("---") == std::string::npos && r.find("___") == std::string::npos && !trim(r).empty()) out.push_back(join(r));
    }
    return out;
  }
  // Runs of blanks as one.
  static std::string join(const std::string& r) {
    std::string out;
    for (char ch : trim(r))
      if (ch != ' ' || out.back() != ' ') out += ch;
    return out;
  }
};

// "Continuar", the printer prompt, the chooser's title and date.
const std::string kStart = "S{Enter}{Enter}{Enter}";

TEST_F(IncomeCertificate, RowsByConceptAndRateWithThePostedTotal) {
  struct Case {
    const char* what;
    std::string third;
    std::vector<std::string> rows;
    std::string identification;
  };
  const Case cases[] = {
      {"an internal code: its identity number; February counts; a line posted without a rate computes nothing, "
       "and the posted total carries the difference",
       "12",
       {"COMPRAS % 20,000 0", "COMPRAS 03.50% 4,100,000 143,500", "Aprox. -299", "TOTAL RETENIDO $ 143,201"},
       "79111222"},
      {"two lines of one rate add their bases; a withholding without base shows in the difference",
       "900",
       {"COMPRAS 03.50% 1,000,000 35,000", "COMPRAS 11.00% 100,000 11,000", "Aprox. 5,000", "TOTAL RETENIDO $ 51,000"},
       "900"},
      {"a reversal takes its base back", "800123456", {"COMPRAS 03.50% 0 0", "TOTAL RETENIDO $ 0"}, "800123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    query_to_wait("V96RET2", kStart + "PA" + c.third + "{Enter}S");
    EXPECT_TRUE(on_screen("certific.txt")) << mc.dump();
    const std::vector<std::string> page = report("CERTIFIC.TXT");
    EXPECT_EQ(rows(page), c.rows) << joined(page);
    EXPECT_NE(line_with(page, L("Identificación...") + c.identification), "") << joined(page);
    EXPECT_NE(line_with(page, L("AÑO GRAVABLE 2026")), "") << joined(page);
    EXPECT_EQ(line_with(page, "ICA BOGOTA"), "") << joined(page);
  }
}

TEST_F(IncomeCertificate, BackAtTheChoiceNoConfirmationIsLeftBesideTheBox) {
  // The confirmation sits across the box's right edge; once answered the
  // edge and the screen beside it are as they were.
  for (const std::string& keys : {kStart + "IA12{Enter}S", kStart + "IA12{Enter}N"}) {
    SCOPED_TRACE(keys);
    query_to_wait("V96RET2", keys);
    EXPECT_TRUE(on_screen("S. Salir")) << mc.dump();
    EXPECT_EQ(mc.row_text(19).find("Si No"), std::string::npos) << mc.dump();
    EXPECT_EQ(mc.row_text(19).find("ar"), std::string::npos) << mc.dump();
  }
}

TEST_F(IncomeCertificate, AMissingThirdPartyIsRefused) {
  query_to_wait("V96RET2", kStart + "PA4444{Enter}");
  EXPECT_TRUE(on_screen("Tercero no existe")) << mc.dump();
}

TEST_F(IncomeCertificate, TheTextPrintingProgramsLayoutCarriesCheckDigitsOnNitsOnly) {
  struct Case {
    std::string third, identification;
  };
  const std::string company = std::string("900123456-") + nit_check_digit("900123456");
  const Case cases[] = {
      {"800123456", std::string("800123456-") + nit_check_digit("800123456")},  // a NIT
      {"900", "900"},                                                           // an identity card
      {"12", "79111222"},                                                       // an internal code's number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.third);
    query("V96RET2", kStart + "FA" + c.third + "{Enter}SS");
    std::string bytes;
    ASSERT_TRUE(output::read_file(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CERTIFIC.TXT")), bytes));
    const std::vector<std::string> page = report("CERTIFIC.TXT");
    EXPECT_NE(line_with(page, L("Identificación.: ") + company), "") << joined(page);
    EXPECT_EQ(line_with(page, company + "-"), "") << joined(page);
    EXPECT_NE(line_with(page, L("Identificación.: ") + c.identification), "") << joined(page);
    EXPECT_EQ(line_with(page, L("Identificación.: ") + c.identification + "-"), "") << joined(page);
    EXPECT_NE(bytes.find('\x12'), std::string::npos);  // condensed off
    EXPECT_EQ(bytes.find("\x1bG"), std::string::npos);  // no double strike
  }
  EXPECT_NE(file_at_root("nodosimp").find("CERTIFIC.TXT 80 SEL"), std::string::npos) << file_at_root("nodosimp");
}

TEST_F(IncomeCertificate, ThePrinterGetsItsCodes) {
  query("V96RET2", kStart + "IA12{Enter}SS");
  const std::string printed = file_at_root("printed");
  for (const char* code : {"\x0f", "\x0e", "\x1bG", "\x1bH"}) EXPECT_NE(printed.find(code), std::string::npos) << code;
  EXPECT_NE(printed.find("143,201"), std::string::npos) << printed;
}

TEST_F(IncomeCertificate, TheMunicipalTaxIsCertifiedPerMilleOverTheMonthsAsked) {
  query_to_wait("V96RET4", "S{Enter}1{Enter}3{Enter}S{Enter}{Enter}PA12{Enter}S");
  const std::vector<std::string> page = report("CERTIFIC.TXT");
  // 236805's line falls into the account's concept 236801, named by its row.
  EXPECT_EQ(rows(page), (std::vector<std::string>{"RETENIDO ICA 06.90% 1,000,000 6,900", "TOTAL RETENIDO $ 6,900"}))
      << joined(page);
  EXPECT_NE(line_with(page, "Enero a Marzo de 2026"), "") << joined(page);
  EXPECT_NE(line_with(page, "CERTIFICADO DE RETENCION DE I.C.A."), "") << joined(page);
  EXPECT_NE(line_with(page, "ICA fue consignado en BOGOTA DISTRITO CAPITAL,"), "") << joined(page);
  // February alone has no ICA line of 12: the certificate has no rows.
  query_to_wait("V96RET4", "S{Enter}2{Enter}2{Enter}S{Enter}{Enter}PA12{Enter}S");
  EXPECT_EQ(rows(report("CERTIFIC.TXT")), (std::vector<std::string>{"TOTAL RETENIDO $ 0"}));
}

// The work tables are this workstation's and held while a run lasts: a
// run that finds them held says so and prints nothing.
TEST_F(IncomeCertificate, WorkTablesHeldElsewhereStopTheRunWithTheLockMessage) {
  const std::string held = work_path("VEKBFTEM.DBF");
  table::Table::create(held, {{"HMCODIGO", 'C', 21}});
  auto other = table::Table::open(held, table::OpenMode::Exclusive);
  ASSERT_TRUE(other);
  query_to_wait("V96RET2", kStart + "P");
  EXPECT_TRUE(on_screen("Fichero Bloqueado")) << mc.dump();
  EXPECT_TRUE(report("CERTIFIC.TXT").empty());
}

}  // namespace
}  // namespace vek::test
