// The general ledger book (V96OFI1) from its menu routine on small masters:
// the account lines, the closing sums, the figure that cancels the rest of
// the page, and each destination.
#include <memory>

#include "books_fixture.h"
#include "platform/table/table.h"

namespace vek::test {
namespace {

// "Continuar", the title and the date, the destination's letter.
std::string to(const std::string& destination) { return "S{Enter}{Enter}" + destination; }

std::string m(const char* v) { return transform(Amount::parse(v), "999999999,999.99"); }

// An account line: code, name, then (column, amount) pairs.
std::string account(const std::string& code, const std::string& name,
                    std::initializer_list<std::pair<size_t, const char*>> amounts) {
  std::string r = row({{0, code}, {5, name}});
  for (const auto& [col, v] : amounts) {
    const std::string a = m(v);
    if (r.size() < col + 1 + a.size()) r.resize(col + 1 + a.size(), ' ');
    r.replace(col + 1, a.size(), a);
  }
  return rtrim(r);
}

class GeneralLedger : public BooksTest {
 protected:
  // The small master with land bought in March: an account whose previous
  // balance is exactly 0.
  void write_books() override {
    Books b = small_books();
    b.title("150405", "URBANOS");
    b.post("150405", "", 3, "200.00", "0");
    b.post("233505", kA, 3, "0", "200.00", "ZAPATA LTDA");
    b.write(resolve(st().HMAE));
  }
};

TEST_F(GeneralLedger, AccountLinesAndEqualSums) {
  run("V96OFI1", to("P") + kReport + "{Esc}");
  const std::vector<std::string> p = page("LIBMAYOR");
  ASSERT_GT(p.size(), 20u) << numbered(p);
  const std::string heading = row({{(70 - 24) / 2, "EMPRESA DE PRUEBA S.A.S."}}) + "\n" +
                              row({{(70 - 11) / 2, "LIBRO MAYOR"}}) + "\n" +
                              row({{(70 - 13) / 2, "MARZO DE 2026"}}) + "\n";
  EXPECT_EQ(p[1] + "\n" + p[2] + "\n" + p[3] + "\n", heading) << numbered(p);
  EXPECT_EQ(p[5], row({{0, "CTAS"}, {8, "NOMBRE DE LAS CUENTAS"}, {34, "<------- SALDO  ANTERIOR ------->"},
                       {68, "<----- MOVIMIENTO  PERIODO ----->"}, {102, "<--------- NUEVO SALDO --------->"}}));
  // Balances are debit-positive: above 0 under the debit, otherwise (0
  // included) the absolute value under the credit. 1504 starts at 0; 3105
  // holds a credit of 1,000.00 without movement; 1504's neighbour without
  // opening or movement (none here) and the memorandum pair are listed by
  // their weight.
  const std::vector<std::string> expected = {
      account("1105", "CAJA", {{34, "1500.00"}, {68, "100.00"}, {85, "400.00"}, {102, "1200.00"}}),
      account("1504", "TERRENOS", {{51, "0"}, {68, "200.00"}, {85, "0"}, {102, "200.00"}}),
      account("2335", "COSTOS Y GASTOS POR PAGAR", {{51, "300.00"}, {68, "300.00"}, {85, "200.00"}, {119, "200.00"}}),
      account("3105", "CAPITAL SUSCRITO Y PAGADO", {{51, "1000.00"}, {68, "0"}, {85, "0"}, {119, "1000.00"}}),
      account("4135", "COMERCIO AL POR MAYOR Y MENO", {{51, "500.00"}, {68, "0"}, {85, "0"}, {119, "500.00"}}),
      account("5105", "GASTOS DE PERSONAL", {{34, "300.00"}, {68, "0"}, {85, "0"}, {102, "300.00"}}),
      account("8305", "BIENES RECIBIDOS EN ARRENDAM", {{34, "50.00"}, {68, "0"}, {85, "0"}, {102, "50.00"}}),
      account("9305", "CONTRATOS DE ARRENDAMIENTO", {{51, "50.00"}, {68, "0"}, {85, "0"}, {119, "50.00"}}),
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p[8 + i], expected[i]) << numbered(p);
  const std::string eq = std::string(33, '=');
  EXPECT_EQ(p[16], row({{0, eq + " " + eq + " " + eq + " " + eq}}));
  EXPECT_EQ(p[17], row({{14, "SUMAS IGUALES"}, {34, m("1850.00")}, {51, m("1850.00")}, {68, m("600.00")},
                        {85, m("600.00")}, {102, m("1750.00")}, {119, m("1750.00")}}))
      << numbered(p);
  EXPECT_EQ(p[18], p[16]);
}

// A master whose totals do not balance must not print "SUMAS IGUALES": the
// book printed it over any six totals. Each pair's difference follows.
TEST_F(GeneralLedger, UnequalTotalsShowTheirDifferences) {
  Books b = small_books();
  b.raw("1110*", "BANCOS", "70.00");
  b.write(resolve(st().HMAE));
  run("V96OFI1", to("P") + kReport + "{Esc}");
  const std::vector<std::string> p = page("LIBMAYOR");
  ASSERT_GT(p.size(), 19u) << numbered(p);
  EXPECT_EQ(p[8 + 1], account("1110", "BANCOS", {{34, "70.00"}, {68, "0"}, {85, "0"}, {102, "70.00"}}));
  EXPECT_EQ(p[17], row({{14, "SUMAS"}, {34, m("1920.00")}, {51, m("1850.00")}, {68, m("400.00")},
                        {85, m("400.00")}, {102, m("1620.00")}, {119, m("1550.00")}}))
      << numbered(p);
  EXPECT_EQ(p[18], row({{14, "DIFERENCIA"}, {34, m("70.00")}, {68, m("0")}, {102, m("70.00")}}));
  EXPECT_EQ(p[19], p[16]);
}

// Credits were summed by absolute value while debits kept their sign: a
// negative credit (a reversal posted as such) made the column's total
// differ from its lines.
TEST_F(GeneralLedger, EachTotalIsItsColumnsSum) {
  Books b;
  b.title("1", "ACTIVO");
  b.title("11", "DISPONIBLE");
  b.title("1105", "CAJA");
  b.title("110505", "CAJA GENERAL");
  b.title("1110", "BANCOS");
  b.title("111005", "MONEDA NACIONAL");
  b.post("110505", "", 3, "100.00", "-40.00");
  b.post("111005", "", 3, "-40.00", "100.00");
  b.write(resolve(st().HMAE));
  run("V96OFI1", to("P") + kReport + "{Esc}");
  const std::vector<std::string> p = page("LIBMAYOR");
  ASSERT_GT(p.size(), 11u) << numbered(p);
  EXPECT_EQ(p[11], row({{14, "SUMAS IGUALES"}, {34, m("0")}, {51, m("0")}, {68, m("60.00")}, {85, m("60.00")},
                        {102, m("140.00")}, {119, m("140.00")}}))
      << numbered(p);
}

class LedgerOfTwelve : public BooksTest {
 protected:
  // Twelve accounts with a debit opening balance each, and one credit
  // balance that balances them: the closing "=" line falls on row 22.
  void write_books() override {
    Books b;
    b.title("1", "ACTIVO");
    b.title("11", "DISPONIBLE");
    for (int i = 0; i < 11; ++i) {
      const std::string code = "11" + strzero(i + 10, 2);
      b.title(code, "CUENTA " + code);
      b.title(code + "05", "SUBCUENTA " + code);
      b.post(code + "05", "", 0, "10.00", "0");
    }
    b.title("3", "PATRIMONIO");
    b.title("31", "CAPITAL");
    b.title("3105", "CAPITAL SUSCRITO");
    b.title("310505", "CAPITAL AUTORIZADO");
    b.post("310505", "", 0, "0", "110.00");
    b.write(resolve(st().HMAE));
  }
};

TEST_F(LedgerOfTwelve, TheRestOfThePageIsCancelled) {
  run("V96OFI1", to("P") + kReport + "{Esc}");
  const std::vector<std::string> p = page("LIBMAYOR");
  ASSERT_GT(p.size(), 58u) << numbered(p);
  EXPECT_EQ(p[22].substr(0, 5), " ====") << numbered(p);
  EXPECT_EQ(p[23], "");
  EXPECT_EQ(p[24], row({{0, std::string(52, '*')}}));
  for (int r = 25; r < 58; ++r) EXPECT_EQ(p[static_cast<size_t>(r)], row({{static_cast<size_t>(53 + r - 25), "*"}})) << r;
  EXPECT_EQ(p[58], row({{86, std::string(48, '*')}}));
}

// "Windows": the report file handed to the text-printing program; row 1
// opens with the condensed code, headings centred in 140 columns, and the
// bar one row below the closing line.
TEST_F(LedgerOfTwelve, WindowsHandsTheFileToTheTextPrintingProgram) {
  run("V96OFI1", to("W"));
  const std::vector<std::string> p = page("LIBMAYOR");
  ASSERT_GT(p.size(), 58u) << numbered(p);
  // (the printed form drops the code: the name stands one column left)
  EXPECT_EQ(p[1], row({{(140 - 24) / 2 - 1, "EMPRESA DE PRUEBA S.A.S."}}));
  EXPECT_EQ(file("LIBMAYOR").substr(0, 4), "\r\n \x0F");
  EXPECT_EQ(p[23], row({{0, std::string(52, '*')}})) << numbered(p);
  EXPECT_EQ(p[58], row({{87, std::string(48, '*')}}));
  const std::string real = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\LIBMAYOR.TXT"));
  EXPECT_EQ(nodosimp_runs(), real + " 80 SEL\n");
}

TEST_F(GeneralLedger, ExcelIsNotABooksDestination) {
  run_to_wait("V96OFI1", to("E"));
  EXPECT_TRUE(on_screen("La salida a Excel no est")) << mc.dump();
  run("V96OFI1", to("E") + "{Enter}" + kReport + "{Esc}");
  EXPECT_FALSE(std::filesystem::exists(resolve("\\VEKTORA\\VEKTXT\\LIBMAYOR.XLSX")));
  EXPECT_EQ(page("LIBMAYOR")[8].substr(0, 10), " 1105 CAJA");
}

TEST_F(GeneralLedger, AMasterHeldElsewhereIsRefused) {
  auto held = table::Table::open(resolve(st().HMAE + ".DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  run_to_wait("V96OFI1", to("P"));
  EXPECT_TRUE(on_screen("Fichero Bloqueado")) << mc.dump();
  EXPECT_FALSE(report_exists("LIBMAYOR"));
}

TEST_F(GeneralLedger, NoReturnsAtTheWarning) {
  run("V96OFI1", "N");
  EXPECT_FALSE(report_exists("LIBMAYOR"));
}

}  // namespace
}  // namespace vek::test
